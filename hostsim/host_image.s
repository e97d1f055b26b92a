# The host game's address range, reserved in the test program's own image: one
# uninitialised section placed at image base + 0x1000 by the generated linker script,
# so the file stays small. The simulated host fills it and sets its page protections.
.section .hostimg,"bw"
.global _host_image_start
_host_image_start:
.space 0x3A0000
