# Programs that host the simulated game need the game's address range inside their own
# image: image base 0x400000, a fixed base, and the reserved section of
# hostsim/host_image.s placed at 0x401000 before .text. VirtualAlloc at 0x400000 fails
# under Wine, whose own heaps live there when the executable is based elsewhere.
# The linker script is the installed GNU ld's default with that one section added.
find_program(HUD_GNU_LD i686-w64-mingw32-ld REQUIRED)
execute_process(COMMAND ${HUD_GNU_LD} --verbose OUTPUT_VARIABLE _ld_verbose COMMAND_ERROR_IS_FATAL ANY)
set(_rule "==================================================")
string(FIND "${_ld_verbose}" "${_rule}" _begin)
string(FIND "${_ld_verbose}" "${_rule}" _end REVERSE)
string(LENGTH "${_rule}" _rule_length)
math(EXPR _begin "${_begin} + ${_rule_length}")
math(EXPR _length "${_end} - ${_begin}")
string(SUBSTRING "${_ld_verbose}" ${_begin} ${_length} _script)
set(_text_line "  .text  __image_base__ + ( __section_alignment__ < 0x1000 ? . : __section_alignment__ ) :")
string(FIND "${_script}" "${_text_line}" _text_at)
if(_text_at EQUAL -1)
    message(FATAL_ERROR "unexpected default linker script of ${HUD_GNU_LD}")
endif()
string(REPLACE "${_text_line}"
    "  .hostimg __image_base__ + 0x1000 :\n  {\n    KEEP (*(.hostimg))\n  }\n  .text ALIGN(__section_alignment__) :"
    _script "${_script}")
set(HUD_HOSTSIM_LINKER_SCRIPT ${CMAKE_BINARY_DIR}/hostsim.ld)
file(WRITE ${HUD_HOSTSIM_LINKER_SCRIPT} "${_script}")
# The simulated game's program holds the game's range as the game's file does: space, and
# the three pages of hostsim/sim_game_pages.cpp at their addresses (hostsim/sim_game_image.s).
set(_game_sections "")
foreach(_section IN ITEMS "hostimg 0x1000" "hostpg1 0xE1000" "hostim2 0xE2000" "hostpg2 0x15B000"
                          "hostim3 0x15C000" "hostpg3 0x264000" "hostim4 0x265000")
    separate_arguments(_pair UNIX_COMMAND "${_section}")
    list(GET _pair 0 _name)
    list(GET _pair 1 _offset)
    string(APPEND _game_sections "  .${_name} __image_base__ + ${_offset} :\n  {\n    KEEP (*(.${_name}))\n  }\n")
endforeach()
string(REPLACE "  .hostimg __image_base__ + 0x1000 :\n  {\n    KEEP (*(.hostimg))\n  }\n" "${_game_sections}"
    _game_script "${_script}")
set(HUD_SIM_GAME_LINKER_SCRIPT ${CMAKE_BINARY_DIR}/sim_game.ld)
file(WRITE ${HUD_SIM_GAME_LINKER_SCRIPT} "${_game_script}")

# Links a program that hosts the simulated game.
function(hud_hostsim_program target)
    target_link_libraries(${target} PRIVATE hostsim)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-T,${HUD_HOSTSIM_LINKER_SCRIPT}
        -Wl,--image-base,0x400000 -Wl,--disable-dynamicbase -static -static-libgcc -static-libstdc++)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HUD_BIN_DIR}
        LINK_DEPENDS ${HUD_HOSTSIM_LINKER_SCRIPT})
endfunction()

# Links the simulated game's program: started through an ASI loader, with its own entry
# point before the runtime's start-up (hostsim/sim_game.cpp).
function(hud_sim_game_program target)
    target_link_libraries(${target} PRIVATE hostsim)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-T,${HUD_SIM_GAME_LINKER_SCRIPT}
        -Wl,--image-base,0x400000 -Wl,--disable-dynamicbase -Wl,--entry,_SimGameStart -static -static-libgcc
        -static-libstdc++)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HUD_BIN_DIR}
        LINK_DEPENDS ${HUD_SIM_GAME_LINKER_SCRIPT})
endfunction()

# Windows programs run under Wine, with a prefix of their own inside the build tree.
find_program(HUD_WINE wine REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# Registers the tests of a GoogleTest program that runs under Wine. They are discovered
# when ctest starts, not while building: a Wine start during the build could leave the
# build waiting on the Wine server's inherited output. A crash fails the test even when
# Wine exits with 0.
include(GoogleTest)
# Tests whose suite name ends in "Timing" measure wall-clock time (frames at 60 a second,
# the cost of a frame): they run alone, since the parallel tests share one Wine server
# and slow every call of the file system several times over. They carry the label
# "timing", which scripts/test.sh runs on its own with up to three tries: on a machine
# busy with other work a single stall of the Wine server can push one measurement past
# its limit, while a real slowdown fails every try.
function(hud_discover_tests target)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "-*Timing.*"
        PROPERTIES
            FAIL_REGULAR_EXPRESSION "Unhandled exception;Unhandled page fault;wine: .* crash"
            FIXTURES_REQUIRED wine
            TIMEOUT 120)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "*Timing.*"
        PROPERTIES
            FAIL_REGULAR_EXPRESSION "Unhandled exception;Unhandled page fault;wine: .* crash"
            FIXTURES_REQUIRED wine
            RUN_SERIAL TRUE
            LABELS timing
            TIMEOUT 120)
endfunction()
