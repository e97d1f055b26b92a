# Writes the value of every "Key=value" line of the settings file INI as one seed file in
# OUT, named after its section and key; then touches STAMP.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(STRINGS ${INI} lines)
set(section "")
foreach(line IN LISTS lines)
    if(line MATCHES "^\\[(.*)\\]$")
        set(section ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([A-Za-z0-9]+)=(.*)$")
        file(WRITE ${OUT}/${section}.${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
file(WRITE ${STAMP} "")
