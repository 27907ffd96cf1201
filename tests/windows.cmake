# Tests of the Windows build, cross-compiled on Linux and run under Wine: the
# history writer's Windows half as a Windows test program, and the shipped
# game, zip and installer on a private Xvfb, each run in a fresh Wine prefix.

# GoogleTest built from Debian's source for Windows (libgtest-dev's libraries
# are Linux ones).
set(DVOJKAR_GOOGLETEST /usr/src/googletest CACHE PATH "GoogleTest's source")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${DVOJKAR_GOOGLETEST} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DVOJKAR_LOCPATH ${CMAKE_CURRENT_BINARY_DIR}/locale)
add_test(NAME mistni.priprava COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/support/mistni.sh
                                      ${DVOJKAR_LOCPATH} cs_CZ)
set_tests_properties(mistni.priprava PROPERTIES FIXTURES_SETUP mistni TIMEOUT 120)

# The writer's Windows half. (Test names go through Wine's conversion of the
# command line to the ANSI code page, so filters leave out the accents.)
add_executable(test_soubor_windows history/test_soubor_windows.cpp)
target_link_libraries(test_soubor_windows PRIVATE dvojkar_history GTest::gtest_main)
add_test(NAME history.soubor_windows COMMAND test_soubor_windows --gtest_filter=-*Kr*tk*Z*pis*)
set_tests_properties(history.soubor_windows PROPERTIES TIMEOUT 300 LABELS windows)
# The same binary on a file system that takes no file past 400 bytes: a real
# short write. Wine passes the file-size limit to the C library's write().
add_test(NAME history.soubor_windows.kratky_zapis
         COMMAND ${CMAKE_COMMAND} -E env DVOJKAR_WINE_FSIZE=400 DVOJKAR_LIMIT_SOUBORU=400
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:test_soubor_windows>
                 --gtest_filter=*Kr*tk*Z*pis*)
set_tests_properties(history.soubor_windows.kratky_zapis PROPERTIES TIMEOUT 300 LABELS windows)

# The start-up helpers as a Windows program: Qt's Czech translation comes from
# translations/ beside it, as in the shipped folder.
add_executable(test_spusteni app/test_spusteni.cpp)
target_link_libraries(test_spusteni PRIVATE dvojkar_spusteni Qt6::Core GTest::gtest_main)
add_custom_command(TARGET test_spusteni POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${DVOJKAR_QTBASE_CS}
          $<TARGET_FILE_DIR:test_spusteni>/translations/qtbase_cs.qm VERBATIM)
# Qt's messages on Windows go to the debugger, not to standard error: the held
# messages' test is Linux's alone. (Filters leave out the accents.)
add_test(NAME app.spusteni_windows COMMAND test_spusteni --gtest_filter=P*ekladQt.*)
set_tests_properties(app.spusteni_windows PROPERTIES TIMEOUT 300 LABELS windows)

# Where the viewer finds the history on Windows, and the reader's message with
# the path in backslashes.
add_executable(test_kde_historie viewer/test_kde_historie.cpp)
target_link_libraries(test_kde_historie PRIVATE dvojkar_viewer GTest::gtest_main)
add_test(NAME viewer.kde_historie_windows COMMAND test_kde_historie)
set_tests_properties(viewer.kde_historie_windows PROPERTIES TIMEOUT 300 LABELS windows)

# The zip as the player unpacks it, under Wine on a private Xvfb: the window,
# real X input, whole games and the history file, a directory in its place.
# Debian's Python: the clipboard is read with python3-xlib.
find_program(DVOJKAR_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME e2e.wine COMMAND ${DVOJKAR_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine.py
                               ${DVOJKAR_ZIP})
set_tests_properties(e2e.wine PROPERTIES TIMEOUT 600 LABELS "e2e;windows" SKIP_RETURN_CODE 77
                     FIXTURES_REQUIRED mistni ENVIRONMENT "DVOJKAR_LOCPATH=${DVOJKAR_LOCPATH}")

# An older version's installer, for the upgrade: the same script and files,
# but its own LICENSE.txt and one file more; quickly compressed.
set(DVOJKAR_STARSI ${CMAKE_CURRENT_BINARY_DIR}/dvojkar-0.9.0-windows-x64-setup.exe)
add_custom_command(OUTPUT ${DVOJKAR_STARSI}
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package/starsi_verze.sh ${DVOJKAR_SEZNAMY}
          ${CMAKE_CURRENT_BINARY_DIR}/starsi
  COMMAND ${DVOJKAR_MAKENSIS} "-XSetCompressor /FINAL zlib" ${DVOJKAR_NSIS_VOLBY}
          -DSEZNAMY=${CMAKE_CURRENT_BINARY_DIR}/starsi -DVERZE=0.9.0 -DVYSTUP=${DVOJKAR_STARSI}
          ${DVOJKAR_NSI}
  DEPENDS ${DVOJKAR_NSIS_ZAVISLOSTI} ${CMAKE_CURRENT_SOURCE_DIR}/package/starsi_verze.sh
  COMMENT "Older installer for the upgrade test" VERBATIM)
add_custom_target(starsi_instalator ALL DEPENDS ${DVOJKAR_STARSI})

# The installer under Wine, each kind of installation in a prefix of its own:
# for all users (an older version, a game per account from the shared entry,
# the viewer from the program folder, installing over the running game, the
# upgrade, the uninstaller) and only for the current user.
add_test(NAME package.instalator_windows
         COMMAND ${DVOJKAR_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/package/instalator_windows.py
                 ${DVOJKAR_INSTALATOR} ${DVOJKAR_ZIP} ${PROJECT_VERSION} ${DVOJKAR_STARSI})
set_tests_properties(package.instalator_windows PROPERTIES TIMEOUT 600
                     LABELS "package;windows" SKIP_RETURN_CODE 77 FIXTURES_REQUIRED mistni
                     ENVIRONMENT "DVOJKAR_LOCPATH=${DVOJKAR_LOCPATH}")

# The resources of the shipped dvojkar.exe: icon sizes, version, manifest.
add_test(NAME app.prostredky_windows
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/app/prostredky_windows.py
                 ${DVOJKAR_SLOZKA}/dvojkar.exe ${PROJECT_VERSION})
set_tests_properties(app.prostredky_windows PROPERTIES TIMEOUT 60 LABELS windows)
