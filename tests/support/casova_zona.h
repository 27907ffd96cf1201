// A time zone set for the process while an object lives: the zone before it
// (or none) comes back however the test ends.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <ctime>

class VZóně {
public:
    explicit VZóně(const char* zóna)
        : předtím(qgetenv("TZ")), bylo(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zóna);
        ::tzset();
    }
    ~VZóně() {
        if (bylo)
            qputenv("TZ", předtím);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    VZóně(const VZóně&) = delete;
    VZóně& operator=(const VZóně&) = delete;

    // Whether the system has the zone's data.
    static bool známá(const char* zóna) {
        return QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromUtf8(zóna));
    }

private:
    QByteArray předtím;
    bool bylo;
};
