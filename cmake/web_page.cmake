# Puts the web page together as two static files (cmake -P, from the web
# build): OUT_DIR/index.html, the page with its style sheet and the sample
# names file inside, and OUT_DIR/teamgen.js: the library's script (the
# WebAssembly inside) as the function teamgenLibrary, the worker's script as
# the function teamgenWorker, and the page's own script. Two files, so the
# page opens straight from disk; the page makes its worker from the text of
# the two functions, since a browser starts no worker from a file:// address.
foreach(variable SOURCE_DIR LIBRARY_SCRIPT OUT_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_page.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/web/index.html page)
file(READ ${SOURCE_DIR}/web/style.css style)
set(style_link "<link rel=\"stylesheet\" href=\"style.css\">")
string(FIND "${page}" "${style_link}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "web/index.html has no ${style_link} to put the style sheet in place of")
endif()
string(REPLACE "${style_link}" "<style>\n${style}</style>" page "${page}")
# The sample names file, as a block of text the page offers for download.
file(READ ${SOURCE_DIR}/examples/names.txt sample)
string(FIND "${sample}" "</" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "examples/names.txt holds \"</\", which would end the page's block of text early")
endif()
string(FIND "${page}" "@SAMPLE_NAMES@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "web/index.html has no @SAMPLE_NAMES@ to put the sample names file in place of")
endif()
string(REPLACE "@SAMPLE_NAMES@" "${sample}" page "${page}")
file(WRITE ${OUT_DIR}/index.html.part "${page}")
file(RENAME ${OUT_DIR}/index.html.part ${OUT_DIR}/index.html)

file(READ ${LIBRARY_SCRIPT} library)
file(READ ${SOURCE_DIR}/web/worker.js worker_script)
file(READ ${SOURCE_DIR}/web/page.js page_script)
# Each in a function of its own, so that "use strict" holds and the names stay their own.
file(WRITE ${OUT_DIR}/teamgen.js.part
  "function teamgenLibrary() {\n${library}\nreturn createTeamgen;\n}\n"
  "function teamgenWorker(createTeamgen) {\n'use strict';\n${worker_script}}\n"
  "(function () {\n${page_script}})();\n")
file(RENAME ${OUT_DIR}/teamgen.js.part ${OUT_DIR}/teamgen.js)
