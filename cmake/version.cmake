# The release's version, defined here alone (semantic versioning). The plug-in's project
# and the fuzz project both include this file; every program of either sees the version
# as HUD_VERSION, a string literal such as "1.0.0".
set(HUD_RELEASE_VERSION 1.0.0)
