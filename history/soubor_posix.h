// Points inside the POSIX writer and reader where a test can hold it, to show what
// another writer does meanwhile. Nothing in the program sets the hook; the
// history tests do (tests/history/test_historie.cpp).
#pragma once

namespace dvojkar::soubor {

enum class Zastávka {
    ZámekObsazen,        // the lock is held by another writer; called on every retry
    PoKrátkémZápisu,     // a write came up short; the lock is held, the end not yet looked at
    PředOdebráním,       // the end is still where the write left it; about to cut it back
    PředOtevřenímKČtení, // the reader has looked at the name and is about to open it
};

// Called at each of the points above when set; null in the program.
extern void (*zastávka)(Zastávka);

} // namespace dvojkar::soubor
