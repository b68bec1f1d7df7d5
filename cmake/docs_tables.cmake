# SPDX-License-Identifier: MIT
# docs_tables.cmake - the documents' tables made from their sources.
#
#   cmake [-DCHECK=ON] -P cmake/docs_tables.cmake    (scripts/make-docs-tables)
#
# Rewrites each table between "<!-- BEGIN NAME: ... -->" and
# "<!-- END NAME -->": the keys and options of docs/controls.json in
# README.md and docs/manual.md (cmake/controls.cmake), the layers of
# src/layers.json in docs/architecture.md. CHECK writes nothing and fails,
# naming each table that is not what its source makes.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/controls.cmake)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH root)

# Puts table between the markers of name in file.
function(_orvanelle_put_table file name table)
  file(READ ${file} text ENCODING UTF-8)
  string(FIND "${text}" "<!-- BEGIN ${name}:" begin)
  string(FIND "${text}" "<!-- END ${name} -->" end)
  if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "${file} has no \"<!-- BEGIN ${name}: ... -->\" ... "
                        "\"<!-- END ${name} -->\" markers")
  endif()
  string(SUBSTRING "${text}" ${begin} -1 rest)
  string(FIND "${rest}" "-->\n" close)
  math(EXPR headEnd "${begin} + ${close} + 4")
  string(SUBSTRING "${text}" 0 ${headEnd} head)
  string(SUBSTRING "${text}" ${end} -1 tail)
  set(made "${head}${table}${tail}")
  if(NOT made STREQUAL text)
    if(CHECK)
      message(SEND_ERROR "${file}: the ${name} table is not what its source makes: "
                         "run scripts/make-docs-tables")
    else()
      file(WRITE ${file} "${made}")
      message(STATUS "${file}: the ${name} table rewritten")
    endif()
  endif()
endfunction()

# A JSON array of strings as "a, b", or a dash when it is empty.
function(_orvanelle_joined json member out)
  orvanelle_json_strings("${json}" ${member} items)
  if(items)
    list(JOIN items ", " text)
  else()
    set(text "—")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The layers of src/layers.json, one row each.
function(_orvanelle_layers_table out)
  file(READ ${root}/src/layers.json json ENCODING UTF-8)
  string(JSON count LENGTH "${json}" layers)
  set(text "| folder | library | its job | may include | kits |\n|---|---|---|---|---|\n")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON layer GET "${json}" layers ${index})
    string(JSON folder GET "${layer}" folder)
    string(JSON job GET "${layer}" job)
    orvanelle_json_strings("${layer}" libraries libraries)
    set(names "—")
    if(libraries)
      list(TRANSFORM libraries PREPEND "`")
      list(TRANSFORM libraries APPEND "`")
      list(JOIN libraries ", " names)
    endif()
    _orvanelle_joined("${layer}" includes includes)
    _orvanelle_joined("${layer}" links links)
    if(NOT links STREQUAL "—")
      string(APPEND includes " (and links ${links})")
    endif()
    _orvanelle_joined("${layer}" kits kits)
    string(REPLACE "|" "\\|" job "${job}")
    string(APPEND text "| `${folder}` | ${names} | ${job} | ${includes} | ${kits} |\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

orvanelle_controls_markdown(demo all "|the demo (Linux, Windows)|the web page" "does|name|web"
                            summary)
_orvanelle_put_table(${root}/README.md controls "${summary}")
orvanelle_controls_markdown(demo others "the demo|on the web page|what it does" "name|web|manual"
                            keys)
_orvanelle_put_table(${root}/docs/manual.md keys "${keys}")
orvanelle_controls_markdown(demo options "option|on the web page|what it does" "name|web|manual"
                            options)
_orvanelle_put_table(${root}/docs/manual.md options "${options}")
orvanelle_controls_markdown(capture options "option|what it does" "name|manual" capture)
_orvanelle_put_table(${root}/docs/manual.md capture "${capture}")
_orvanelle_layers_table(layers)
_orvanelle_put_table(${root}/docs/architecture.md layers "${layers}")
