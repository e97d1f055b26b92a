# The host game's address range in the simulated game's program, as the game's own file
# has it: uninitialised space, and the three pages that hold what the plug-in's build
# check compares and what its patch sites hold (sim_game_pages.cpp fills those), at the
# game's addresses by the program's linker script (cmake/hostsim.cmake). The checker
# then reads the program's file as the game's build; the TLS callback of sim_game.cpp
# fills the rest before the program's imports load.
.section .hostimg,"bw"
.global _host_image_start
_host_image_start:
.space 0x4E1000 - 0x401000
.section .hostim2,"bw"
.space 0x55B000 - 0x4E2000
.section .hostim3,"bw"
.space 0x664000 - 0x55C000
.section .hostim4,"bw"
.space 0x7A1000 - 0x665000
