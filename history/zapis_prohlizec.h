// Writing the history in a web browser, which has no threads: the block is
// appended from the event loop to the history file, which lives in memory,
// and the file's folder is then handed to the browser's persistent storage.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "historie.h"

namespace dvojkar {

namespace web {

// `hotovo` gets the outcome once the storage has answered; a block the
// storage refused is reported as not saved, though it stays in the file
// until the page is closed.
void zapišHistorii(QDateTime kdy, QLocale místní, std::vector<std::string> řádky, QString soubor,
                   std::function<void(const ZápisHistorie&)> hotovo);

} // namespace web

} // namespace dvojkar
