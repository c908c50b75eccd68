# Puts the web page together as two static files (cmake -P, from the web
# build): OUT_DIR/index.html, the page with its style sheet and the sample
# names file inside, and OUT_DIR/teamgen.js: the library's script (the
# WebAssembly inside) as the function teamgenLibrary, the worker's script as
# the function teamgenWorker, and the page's own script, joined from its
# modules. Two files, so the page opens straight from disk, where a browser
# loads no ES module; the page makes its worker from the text of the two
# functions, since a browser starts no worker from a file:// address.
#
# The page's modules are web/page.js and what it imports, each joined once,
# after the modules it imports, as a function that returns what it exports.
# They use one form of each statement, which this build checks: imports as
# `import { a, b } from './name.js';`, exports as `export function` or
# `export const` (a binding that never changes, so a copy of it is the same).
cmake_minimum_required(VERSION 3.25)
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

# page_module(name): appends module `name` (web/name.js), after those it
# imports, to the global text page_joined; page_modules lists the modules
# joined and page_exports_<name> what each exports; `joining` holds the
# modules on the way to this one, so that a cycle of imports is refused.
set_property(GLOBAL PROPERTY page_joined "")
set_property(GLOBAL PROPERTY page_modules "")
set(joining "")
function(page_module name)
  get_property(joined_modules GLOBAL PROPERTY page_modules)
  if(name IN_LIST joined_modules)
    return()
  endif()
  if(name IN_LIST joining)
    message(FATAL_ERROR "web/${name}.js is imported by a module it imports itself (${joining})")
  endif()
  set(file ${SOURCE_DIR}/web/${name}.js)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "web/${name}.js, imported by the page's modules, does not exist")
  endif()
  list(APPEND joining ${name})
  file(READ ${file} text)
  set(import_form "import[ \t\r\n]*{([^}]*)}[ \t\r\n]*from[ \t\r\n]*'\\./([a-z_]+)\\.js'")
  string(REGEX MATCHALL "${import_form}" imports "${text}")
  foreach(statement IN LISTS imports)
    string(REGEX REPLACE "${import_form}" "\\1" names "${statement}")
    string(REGEX REPLACE "${import_form}" "\\2" from "${statement}")
    page_module(${from})
    string(REGEX MATCHALL "[A-Za-z_$][A-Za-z0-9_$]*" names "${names}")
    get_property(exports_from GLOBAL PROPERTY page_exports_${from})
    foreach(imported IN LISTS names)
      if(NOT imported IN_LIST exports_from)
        message(FATAL_ERROR "web/${name}.js imports ${imported}, which web/${from}.js does not export")
      endif()
    endforeach()
    list(JOIN names ", " names)
    # (The statement's ";" is left out of import_form, as CMake splits lists at it.)
    string(REPLACE "${statement};" "const { ${names} } = module_${from};" text "${text}")
  endforeach()
  string(REGEX MATCHALL "(^|\n)export (function|const) [A-Za-z_$][A-Za-z0-9_$]*" exports "${text}")
  list(TRANSFORM exports REPLACE "^\n?export (function|const) " "")
  string(REGEX REPLACE "(^|\n)export (function|const) " "\\1\\2 " text "${text}")
  if(text MATCHES "(^|\n)(import|export)[ {]")
    message(FATAL_ERROR "web/${name}.js has an import or export of another form than this build joins")
  endif()
  list(JOIN exports ", " exported)
  set_property(GLOBAL APPEND_STRING PROPERTY page_joined
    "const module_${name} = (function () {\n${text}return { ${exported} };\n})();\n")
  set_property(GLOBAL PROPERTY page_exports_${name} ${exports})
  set_property(GLOBAL APPEND PROPERTY page_modules ${name})
endfunction()
page_module(page)
get_property(joined GLOBAL PROPERTY page_joined)

file(READ ${LIBRARY_SCRIPT} library)
file(READ ${SOURCE_DIR}/web/worker.js worker_script)
# Each in a function of its own, so that "use strict" holds and the names stay their own.
file(WRITE ${OUT_DIR}/teamgen.js.part
  "function teamgenLibrary() {\n${library}\nreturn createTeamgen;\n}\n"
  "function teamgenWorker(createTeamgen) {\n'use strict';\n${worker_script}}\n"
  "(function () {\n'use strict';\n${joined}})();\n")
file(RENAME ${OUT_DIR}/teamgen.js.part ${OUT_DIR}/teamgen.js)
