# Makes the completions of bash, zsh and fish in OUT_DIR (teamgen.bash,
# _teamgen, teamgen.fish), at build time (cmake -P, from
# cmake/packaging.cmake), from the two places that declare what they
# complete: every option of src/dialogue/options.json (its name, its short
# name, what it takes and its help's first words), and the category codes of
# src/model/category.cpp's table, which --teams takes as CODE=N. An option
# whose value is a FILE, and every word after an option that takes the rest
# (--check), complete as files. Expects SOURCE_DIR and OUT_DIR.
cmake_minimum_required(VERSION 3.22...3.25)
foreach(variable SOURCE_DIR OUT_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "completions.cmake: ${variable} is not set")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/option_table.cmake")

# The categories: {"N_T", "navy", ...} in the table's order.
file(STRINGS "${SOURCE_DIR}/src/model/category.cpp" rows REGEX "^ *\\{\"[A-Z_]+\", \"[^\"]+\"")
set(codes "")
set(bash_codes "")
set(zsh_codes "")
set(fish_codes "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\{\"([A-Z_]+)\", \"([^\"]+)\"" matched "${row}")
  list(APPEND codes "${CMAKE_MATCH_1}")
  string(APPEND bash_codes " ${CMAKE_MATCH_1}")
  string(APPEND zsh_codes " '${CMAKE_MATCH_1}:${CMAKE_MATCH_2}'")
  string(APPEND fish_codes " '${CMAKE_MATCH_1}:${CMAKE_MATCH_2}'")
endforeach()
list(LENGTH codes code_count)
if(code_count EQUAL 0)
  message(FATAL_ERROR "completions.cmake: no category codes found in src/model/category.cpp")
endif()
string(STRIP "${bash_codes}" bash_codes)
string(STRIP "${zsh_codes}" zsh_codes)
string(STRIP "${fish_codes}" fish_codes)

# Per option: its names, and how its value completes (none: takes no value;
# file; codes; rest: every word after it a file; free: anything, offered
# nothing).
count(option_count options)
math(EXPR last "${option_count} - 1")
set(bash_names "")
set(bash_value_options "")
set(bash_file_options "")
set(bash_codes_options "")
set(bash_rest_options "")
set(zsh_specs "")
set(fish_lines "")
set(fish_rest "")
foreach(i RANGE ${last})
  member(name "" options ${i} name)
  member(short "" options ${i} short)
  member(takes none options ${i} takes)
  member(value "" options ${i} value)
  member(synopsis "" options ${i} synopsis)
  member(help "" options ${i} help)
  # The help's first words, as the shells show beside the option; without
  # the characters that their quoting would need.
  string(REGEX REPLACE "[,;:(].*$" "" description "${help}")
  string(REPLACE "'" "’" description "${description}")
  string(REGEX REPLACE "[][\\\\\"`$]" "" description "${description}")
  string(STRIP "${description}" description)
  if(takes STREQUAL "none")
    set(kind none)
  elseif(takes STREQUAL "rest")
    set(kind rest)
  elseif(value MATCHES "FILE")
    set(kind file)
  elseif(synopsis MATCHES "CODE=")
    set(kind codes)
  else()
    set(kind free)
  endif()
  set(names "${name}")
  if(short)
    list(APPEND names "${short}")
  endif()

  foreach(option IN LISTS names)
    string(APPEND bash_names " ${option}")
    if(kind STREQUAL "file" OR kind STREQUAL "codes" OR kind STREQUAL "free")
      string(APPEND bash_value_options "|${option}")
    endif()
    if(kind STREQUAL "file")
      string(APPEND bash_file_options "|${option}")
    elseif(kind STREQUAL "codes")
      string(APPEND bash_codes_options "|${option}")
    elseif(kind STREQUAL "rest")
      string(APPEND bash_rest_options "|${option}")
    endif()
  endforeach()

  # zsh: _arguments' specs; --help and --version exclude everything else.
  set(exclusion "")
  if(name STREQUAL "--help" OR name STREQUAL "--version")
    set(exclusion "(- *)")
  endif()
  foreach(option IN LISTS names)
    if(kind STREQUAL "none")
      string(APPEND zsh_specs "  '${exclusion}${option}[${description}]' \\\n")
    elseif(kind STREQUAL "rest")
      string(APPEND zsh_specs "  '${option}[${description}]:*:team file:_files' \\\n")
    elseif(kind STREQUAL "file")
      string(APPEND zsh_specs "  '${option}=[${description}]:${value}:_files' \\\n")
    elseif(kind STREQUAL "codes")
      string(APPEND zsh_specs "  '${option}=[${description}]:${value}:_teamgen_codes' \\\n")
    else()
      string(APPEND zsh_specs "  '${option}=[${description}]:${value}: ' \\\n")
    endif()
  endforeach()

  # fish: one complete line per option.
  string(REGEX REPLACE "^--" "" long "${name}")
  set(line "complete -c teamgen -l ${long}")
  if(short)
    string(REGEX REPLACE "^-" "" short_letter "${short}")
    string(APPEND line " -s ${short_letter}")
  endif()
  if(kind STREQUAL "file")
    string(APPEND line " -r -F")
  elseif(kind STREQUAL "codes")
    string(APPEND line " -x -a '(__teamgen_codes)'")
  elseif(kind STREQUAL "free")
    string(APPEND line " -x")
  elseif(kind STREQUAL "rest")
    string(APPEND fish_rest "complete -c teamgen -n '__fish_seen_argument -l ${long}' -F\n")
  endif()
  string(APPEND fish_lines "${line} -d '${description}'\n")
endforeach()
foreach(list bash_value_options bash_file_options bash_codes_options bash_rest_options)
  string(REGEX REPLACE "^\\|" "" ${list} "${${list}}")
  if(${list} STREQUAL "")
    # A pattern no word matches.
    set(${list} "--//")
  endif()
endforeach()
string(STRIP "${bash_names}" bash_names)

file(WRITE "${OUT_DIR}/teamgen.bash" "# bash completion of teamgen, made from its option table (options.json).
# Loaded by bash-completion from its completions folder, or by `source`.

# The part of \$1 that readline replaces: after the last of COMP_WORDBREAKS.
_teamgen_reply_from() {
  local breaks=\${COMP_WORDBREAKS-\$' \\t\\n\"\\'><=;|&(:'} k keep=0 i
  for ((k = 0; k < \${#1}; k++)); do
    [[ \$breaks == *\"\${1:k:1}\"* ]] && keep=\$((k + 1))
  done
  for i in \"\${!COMPREPLY[@]}\"; do
    COMPREPLY[i]=\${COMPREPLY[i]:keep}
  done
}

# The files that \$2 begins, each after the word's head \$1.
_teamgen_files() {
  local file
  compopt -o filenames 2>/dev/null
  while IFS= read -r file; do
    COMPREPLY+=(\"\$1\$file\")
  done < <(compgen -f -- \"\$2\")
}

# The category codes of --teams (CODE=N,...) not named yet, after the word's
# head \$1 and what of the value \$2 is typed.
_teamgen_codes() {
  local head=\$1 typed=\$2 done_part=\"\" part code
  case \$typed in
    *,*) done_part=\${typed%,*}, part=\${typed##*,} ;;
    *) part=\$typed ;;
  esac
  [[ \$part == *=* ]] && return
  compopt -o nospace 2>/dev/null
  for code in ${bash_codes}; do
    [[ \",\${done_part^^}\" == *\",\$code=\"* ]] && continue
    [[ \$code == \"\${part^^}\"* ]] && COMPREPLY+=(\"\$head\$done_part\$code=\")
  done
}

_teamgen() {
  # The words up to the cursor, split at blanks alone, so that what follows
  # is the same whatever COMP_WORDBREAKS holds.
  local line=\${COMP_LINE:0:COMP_POINT}
  local -a words
  read -r -a words <<<\"\$line\"
  [[ -z \$line || \$line == *[[:space:]] ]] && words+=(\"\")
  local cur=\${words[-1]} prev=\"\"
  [[ \${#words[@]} -gt 1 ]] && prev=\${words[-2]}
  COMPREPLY=()
  local i
  for ((i = 1; i < \${#words[@]} - 1; i++)); do
    case \${words[i]} in
      ${bash_rest_options})
        _teamgen_files \"\" \"\$cur\"
        _teamgen_reply_from \"\$cur\"
        return ;;
    esac
  done
  local option=\"\" head=\"\" value=\$cur
  if [[ \$cur == -*=* ]]; then
    option=\${cur%%=*} head=\${cur%%=*}= value=\${cur#*=}
  elif [[ \$cur == -* ]]; then
    COMPREPLY=(\$(compgen -W '${bash_names}' -- \"\$cur\"))
    return
  else
    case \$prev in
      ${bash_value_options}) option=\$prev ;;
    esac
  fi
  case \$option in
    ${bash_file_options}) _teamgen_files \"\$head\" \"\$value\" ;;
    ${bash_codes_options}) _teamgen_codes \"\$head\" \"\$value\" ;;
    \"\")
      [[ -z \$cur ]] && COMPREPLY=(\$(compgen -W '${bash_names}' -- \"\")) ;;
  esac
  _teamgen_reply_from \"\$cur\"
}
complete -F _teamgen teamgen
")

file(WRITE "${OUT_DIR}/_teamgen" "#compdef teamgen
# zsh completion of teamgen, made from its option table (options.json).

# The category codes of --teams (CODE=N,...) not named yet.
_teamgen_codes() {
  compset -P '*,'
  local named=\${(U)IPREFIX} code
  local -a left
  for code in ${zsh_codes}; do
    [[ \",\$named\" == *\",\${code%%:*}=\"* ]] || left+=(\"\$code\")
  done
  [[ \$PREFIX == *=* ]] && return 1
  _describe -t categories 'category' left -S '=' -M 'm:{a-z}={A-Z}'
}

_arguments -S \\
${zsh_specs}
")

file(WRITE "${OUT_DIR}/teamgen.fish" "# fish completion of teamgen, made from its option table (options.json).

# The category codes of --teams (CODE=N,...) not named yet, each after what
# of the value is typed.
function __teamgen_codes
    set -l typed (commandline -ct | string replace -r '^--teams=' '')
    set -l done_part (string match -r '^.*,' -- \$typed)
    string match -q -- '*=*' (string replace -r '^.*,' '' -- \$typed); and return
    for entry in ${fish_codes}
        set -l code (string split -m 1 ':' -- \$entry)
        string match -qi -- \"*,\$code[1]=*\" \",\$done_part\"; and continue
        printf '%s%s=\\t%s\\n' \"\$done_part\" \$code[1] \$code[2]
    end
end

complete -c teamgen -f
${fish_lines}${fish_rest}")
