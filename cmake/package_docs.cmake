# Makes the documents of the Linux packages in OUT_DIR, at build time
# (cmake -P, from cmake/packaging.cmake):
#
# - changelog.gz: NEWS.md as a Debian changelog, one entry per version, each
#   dated with its release day, its items as the entry's items;
# - copyright: LICENSE as a machine-readable Debian copyright file;
# - teamgen.1.gz and README.md.gz: MANUAL_PAGE and README.md gzipped.
#
# Everything is compressed with gzip -9n (no name, no time), so the same
# sources make the same bytes. The newest version of NEWS.md must be VERSION,
# the project's: a release without its line in NEWS.md fails the build.
foreach(variable SOURCE_DIR OUT_DIR VERSION MAINTAINER MANUAL_PAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "package_docs.cmake: ${variable} is not set")
  endif()
endforeach()

# The day of the week of a date, as RFC 5322 names it (Sakamoto's method).
function(day_of_week year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(changelog "")
set(entry_open FALSE)
set(first_version "")
macro(close_entry)
  if(entry_open)
    string(APPEND changelog "\n -- ${MAINTAINER}  ${entry_date}\n")
    set(entry_open FALSE)
  endif()
endmacro()

file(STRINGS ${SOURCE_DIR}/NEWS.md news_lines)
set(line_number 0)
foreach(line IN LISTS news_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^## ")
    if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      message(FATAL_ERROR "NEWS.md:${line_number}: not \"## VERSION (YYYY-MM-DD)\": ${line}")
    endif()
    close_entry()
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    set(month ${CMAKE_MATCH_3})
    set(day ${CMAKE_MATCH_4})
    # Leading zeros would make math() read the numbers as octal.
    string(REGEX REPLACE "^0" "" month "${month}")
    string(REGEX REPLACE "^0" "" day "${day}")
    if(first_version STREQUAL "")
      set(first_version ${version})
    endif()
    day_of_week(${year} ${month} ${day} weekday)
    math(EXPR month_index "${month} - 1")
    list(GET month_names ${month_index} month_name)
    set(entry_date "${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000")
    if(NOT changelog STREQUAL "")
      string(APPEND changelog "\n")
    endif()
    string(APPEND changelog "teamgen (${version}) unstable; urgency=medium\n\n")
    set(entry_open TRUE)
  elseif(entry_open AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND line MATCHES "^  ([^ ].*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND NOT line STREQUAL "")
    message(FATAL_ERROR "NEWS.md:${line_number}: a version's lines are items (\"- \") "
      "and their continuations (two blanks): ${line}")
  endif()
endforeach()
close_entry()
if(NOT first_version STREQUAL VERSION)
  message(FATAL_ERROR "NEWS.md's newest version is \"${first_version}\", the project's ${VERSION}: "
    "add a \"## ${VERSION} (YYYY-MM-DD)\" section to NEWS.md")
endif()

# The machine-readable copyright file: the licence's text as the License
# paragraph's body (every line indented, empty lines as " .").
file(READ ${SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE holds no \"Copyright (c)\" line")
endif()
set(holder "${CMAKE_MATCH_1}")
# The permission notice and the disclaimer: what follows the copyright line.
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" license_text "${license}")
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
file(WRITE ${OUT_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: teamgen
Upstream-Contact: ${MAINTAINER}

Files: *
Copyright: ${holder}
License: Expat

License: Expat
 ${license_text}
")

# gzip -9n of a text: no file name, no time stamp.
function(gzip_to text out)
  execute_process(COMMAND gzip -9n -c INPUT_FILE ${text} OUTPUT_FILE ${out} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n of ${text} failed: ${status}")
  endif()
endfunction()
file(WRITE ${OUT_DIR}/changelog "${changelog}")
gzip_to(${OUT_DIR}/changelog ${OUT_DIR}/changelog.gz)
file(REMOVE ${OUT_DIR}/changelog)
gzip_to(${MANUAL_PAGE} ${OUT_DIR}/teamgen.1.gz)
gzip_to(${SOURCE_DIR}/README.md ${OUT_DIR}/README.md.gz)
