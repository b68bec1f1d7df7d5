# SPDX-License-Identifier: MIT
# layer_links.cmake - what each layer's targets link, as CMake itself has it.
#
#   include(cmake/layer_links.cmake)     in the top CMakeLists.txt
#
# At the end of the configure, writes ${CMAKE_BINARY_DIR}/layer-links.json:
# every library and program defined under src/, tools/ and bench/, with the
# folder it is defined in (from the checkout) and every item it links,
# privately or to its users, aliases resolved. scripts/check-layers --links
# reads it against src/layers.json, so the link lines cannot allow what the
# layers' includes may not do. Read from the targets rather than from the
# CMakeLists.txt text, so a link made anywhere, in any form, is seen.

function(_orvanelle_layer_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _orvanelle_layer_targets(${child} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orvanelle_write_layer_links)
  set(json "{\"targets\": []}")
  set(index 0)
  _orvanelle_layer_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    if(NOT folder MATCHES "^(src|tools|bench)(/|$)")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    set(items)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${target} ${property})
      if(linked)
        list(APPEND items ${linked})
      endif()
    endforeach()
    set(resolved)
    foreach(item IN LISTS items)
      if(TARGET ${item})
        get_target_property(real ${item} ALIASED_TARGET)
        if(real)
          set(item ${real})
        endif()
      endif()
      list(APPEND resolved ${item})
    endforeach()
    list(REMOVE_DUPLICATES resolved)
    set(links "[]")
    set(at 0)
    foreach(item IN LISTS resolved)
      string(REPLACE "\\" "\\\\" item "${item}")
      string(REPLACE "\"" "\\\"" item "${item}")
      string(JSON links SET "${links}" ${at} "\"${item}\"")
      math(EXPR at "${at} + 1")
    endforeach()
    string(JSON json SET "${json}" targets ${index}
           "{\"name\": \"${target}\", \"folder\": \"${folder}\", \"links\": ${links}}")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layer-links.json.new "${json}\n")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/layer-links.json.new ${CMAKE_BINARY_DIR}/layer-links.json
       ONLY_IF_DIFFERENT)
  file(REMOVE ${CMAKE_BINARY_DIR}/layer-links.json.new)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orvanelle_write_layer_links)
