# Reads CMakeLists.txt, with the files it includes from cmake/ read at their
# first include, and names every TEAMGEN_ variable that is read (as ${NAME}, or
# as a word of an if or elseif) before an option(), set(), or find_program()
# declares it. CMake's --warn-uninitialized misses the reads by if(), which
# take an undefined name for false without a word.
function scan(file,    line, number, rest, name, word) {
  number = 0
  while ((getline line < file) > 0) {
    ++number
    sub(/#.*/, "", line)
    if (match(line, /^[ \t]*include\(cmake\/[a-z_]+\.cmake\)/)) {
      name = line
      sub(/^[ \t]*include\(/, "", name)
      sub(/\).*/, "", name)
      if (!(name in included)) { included[name] = 1; scan(name) }
      continue
    }
    rest = line
    while (match(rest, /\$\{TEAMGEN_[A-Z0-9_]+\}/)) {
      check(substr(rest, RSTART + 2, RLENGTH - 3), file, number)
      rest = substr(rest, RSTART + RLENGTH)
    }
    if (match(line, /^[ \t]*(else)?if\(/)) {
      rest = line
      while (match(rest, /(^|[^{A-Za-z0-9_])TEAMGEN_[A-Z0-9_]+/)) {
        word = substr(rest, RSTART, RLENGTH)
        sub(/^[^T]*/, "", word)
        check(word, file, number)
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    if (match(line, /^[ \t]*(option|set|find_program)\([ \t]*TEAMGEN_[A-Z0-9_]+/)) {
      name = substr(line, RSTART, RLENGTH)
      sub(/^[^(]*\([ \t]*/, "", name)
      declared[name] = 1
    }
  }
  close(file)
}
function check(name, file, number) {
  if (!(name in declared)) {
    print file ":" number ": " name " is read before it is declared"
    failed = 1
  }
}
BEGIN {
  scan("CMakeLists.txt")
  exit failed
}
