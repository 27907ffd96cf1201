// The reasons the player reads when the history file cannot be opened, read
// or written: one table for every platform.
#include "soubor.h"

namespace dvojkar::soubor {

// The texts are fragments, in lower case and with no full stop, because historie.cpp puts them
// after a colon and closes the sentence itself. With no default label, a compiler's switch warning
// can point to a cause added to Příčina without a text here.
QString textPříčiny(Příčina p) {
    switch (p) {
    // The empty text makes důvod() fall back on the system's own, so a cause with a Czech reason
    // must not return one.
    case Příčina::Neznámá:
        return {};
    case Příčina::NeníSoubor:
        return QStringLiteral("není to obyčejný soubor");
    case Příčina::JeAdresář:
        return QStringLiteral("je to adresář");
    case Příčina::PřístupOdepřen:
        return QStringLiteral("přístup odepřen");
    case Příčina::OperaceZakázána:
        return QStringLiteral("soubor je chráněn proti změnám, operace není povolena");
    case Příčina::JenProČtení:
        return QStringLiteral("systém souborů je jen pro čtení");
    case Příčina::ChráněnProtiZápisu:
        return QStringLiteral("disk je chráněn proti zápisu");
    case Příčina::Neexistuje:
        return QStringLiteral("soubor nebo adresář neexistuje");
    case Příčina::NeníAdresář:
        return QStringLiteral("část cesty není adresář");
    case Příčina::PlnýDisk:
        return QStringLiteral("na disku není volné místo");
    case Příčina::Kvóta:
        return QStringLiteral("byla překročena disková kvóta");
    case Příčina::PřílišVelký:
        return QStringLiteral("soubor by překročil největší povolenou velikost");
    case Příčina::ChybaZařízení:
        return QStringLiteral("chyba vstupu a výstupu");
    case Příčina::ZařízeníNepřipraveno:
        return QStringLiteral("zařízení není připraveno");
    case Příčina::DlouhéJméno:
        return QStringLiteral("jméno souboru nebo cesta je příliš dlouhá");
    case Příčina::NeplatnéJméno:
        return QStringLiteral("jméno souboru je neplatné");
    case Příčina::SmyčkaOdkazů:
        return QStringLiteral("cesta vede přes příliš mnoho symbolických odkazů");
    case Příčina::Obsazený:
        return QStringLiteral("soubor má otevřený jiný program, který ho nesdílí");
    case Příčina::MnohoSouborů:
        return QStringLiteral("je otevřeno příliš mnoho souborů");
    case Příčina::MáloPaměti:
        return QStringLiteral("nedostatek paměti");
    case Příčina::NedostupnýSíťovýSoubor:
        return QStringLiteral("soubor na síti už není dostupný");
    case Příčina::JinýSystémSouborů:
        return QStringLiteral("soubor nelze přesunout na jiný systém souborů");
    case Příčina::Přerušeno:
        return QStringLiteral("operace byla přerušena");
    }
    // Reached by a value outside the enumerators; it counts as unknown too.
    return {};
}

// On POSIX, ENOSPC becomes Příčina::PlnýDisk and reads "na disku není volné místo"; a code without
// a case there becomes Neznámá and gets the text of strerror(). The code must be the one saved
// when the call failed, as errno is not looked at here.
QString důvod(int chyba) {
    const QString text = textPříčiny(příčina(chyba));
    return text.isEmpty() ? textSystému(chyba) : text;
}

} // namespace dvojkar::soubor
