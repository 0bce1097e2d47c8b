# SPDX-License-Identifier: GPL-3.0-or-later
# How a desktop entry's Exec key names a program by its full path: quoted when the path holds a
# character the entry format reserves, with the escapes that format asks for.
function(desktop_exec_of path out)
  if(path MATCHES "[\n\r\t]")
    message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line end or tab: ${path}")
  endif()
  set(value "${path}")
  if(path MATCHES "[ \"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  # The entry's own string escapes, then field codes: a backslash is written twice, a % doubled.
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
