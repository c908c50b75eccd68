# Puts the web page together as two static files (cmake -P, from the web
# build): OUT_DIR/index.html, the page with its style sheet inside, and
# OUT_DIR/teamgen.js, the library's script (the WebAssembly inside) followed
# by the page's own script. Two files, so the page opens straight from disk.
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
file(WRITE ${OUT_DIR}/index.html.part "${page}")
file(RENAME ${OUT_DIR}/index.html.part ${OUT_DIR}/index.html)

file(READ ${LIBRARY_SCRIPT} library)
file(READ ${SOURCE_DIR}/web/page.js page_script)
# In a function of its own, so that its "use strict" holds and its names stay its own.
file(WRITE ${OUT_DIR}/teamgen.js.part "${library}\n(function () {\n${page_script}})();\n")
file(RENAME ${OUT_DIR}/teamgen.js.part ${OUT_DIR}/teamgen.js)
