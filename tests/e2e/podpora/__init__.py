"""What the end-to-end tests share: the scripts beside this package are the
tests, this package is what they are made of.

  procesy    failures and how a run reports them, starting, waiting for and
             stopping processes, bounded waits
  x11        a private Xvfb and the X tools that talk to it, screenshots
  deska      the game's window as pixels: colours, the board, its cells
  hra        the game started on an X server, its window, keys and clicks;
             whole games played by reading the cards off the screen; the
             evaluation's windows and the history file it leaves
  sbernice   a D-Bus session with the AT-SPI bus, and XTEST input
  texty      what the game says to a screen reader, and what a player who
             hears it knows of the board
  orca       the screen reader Orca with its speech server, private to a test
  wine       a fresh Wine prefix, the game under it, its history block

Nothing here imports Debian's own Python modules (python-xlib, pyatspi) at
the top: scripts run by any python3 import it too, and only the functions
that need such a module need Debian's /usr/bin/python3.
"""
