# Puts the site together in CIL (cmake -P): the page, Qt's loader, the
# program's .js and .wasm, the icons, the manifest, the licences, and the
# service worker listing all of them under a name taken from their contents.
foreach(v ZDROJ CIL PROGRAM QTLOADER IKONY LICENCE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "sestav.cmake: ${v} not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${CIL})
set(soubory index.html dvojkar.webmanifest qtloader.js dvojkar.js dvojkar.wasm ikona-32.png
  ikona-128.png ikona-256.png ikona.svg)
configure_file(${ZDROJ}/index.html ${CIL}/index.html COPYONLY)
configure_file(${ZDROJ}/dvojkar.webmanifest ${CIL}/dvojkar.webmanifest COPYONLY)
configure_file(${QTLOADER} ${CIL}/qtloader.js COPYONLY)
configure_file(${PROGRAM}/dvojkar.js ${CIL}/dvojkar.js COPYONLY)
configure_file(${PROGRAM}/dvojkar.wasm ${CIL}/dvojkar.wasm COPYONLY)
foreach(velikost 32 128 256)
  configure_file(${IKONY}/${velikost}x${velikost}/apps/cz.dvojkar.Dvojkar.png
    ${CIL}/ikona-${velikost}.png COPYONLY)
endforeach()
configure_file(${IKONY}/scalable/apps/cz.dvojkar.Dvojkar.svg ${CIL}/ikona.svg COPYONLY)
# Qt is linked into the .wasm: its licence texts go with the site.
file(GLOB licence ${LICENCE}/*.txt)
foreach(l ${licence})
  get_filename_component(jmeno ${l} NAME)
  configure_file(${l} ${CIL}/licence/${jmeno} COPYONLY)
endforeach()

set(otisk "")
set(seznam "'./'")
foreach(s ${soubory})
  file(SHA256 ${CIL}/${s} h)
  string(APPEND otisk "${h}")
  string(APPEND seznam ", '${s}'")
endforeach()
string(SHA256 VERZE "${otisk}")
string(SUBSTRING "${VERZE}" 0 16 VERZE)
set(SOUBORY "${seznam}")
configure_file(${ZDROJ}/sw.js.in ${CIL}/sw.js @ONLY)
