// The games for a spreadsheet: one row per player per game, UTF-8, fields
// quoted as RFC 4180 has it, lines ended by CR LF.
#pragma once

#include <QByteArray>

#include <vector>

#include "ctenar.h"
#include "jmena.h"

namespace dvojkar {

// The header "datum,hra,hráčů,hráč,jméno,body,pokusy,úspěšnost,vítěz" and a
// row per player: the date in ISO 8601 (2026-12-18T13:05:00) where it could be
// read, otherwise as written; the game's number in the file; the seat and the
// person's name, empty for a seat with no name; the rate with a point
// and one decimal digit, empty without attempts; "ano", "remíza", "ne", or
// empty in a game of one player.
QByteArray csvHer(const std::vector<ZáznamHry>& hry, const Lidé& lidé = Lidé());

} // namespace dvojkar
