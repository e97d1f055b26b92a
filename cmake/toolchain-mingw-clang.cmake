# 32-bit Windows with clang 14 for the i686-w64-mingw32 target. clang finds the MinGW
# sysroot and GNU ld but not Debian's libstdc++ for the target, so its folders are
# named here. The host-image test executables need GNU ld (lld takes no linker scripts).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
# clang's assembler does not know the "b" (uninitialised) section flag of the host image.
set(CMAKE_ASM_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# The folder of the MinGW GCC's own libraries and C++ headers (.../12-posix), asked of
# that compiler: the folder of its libgcc.a.
execute_process(COMMAND i686-w64-mingw32-gcc-posix -print-libgcc-file-name
    OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(_gcc_dir ${_libgcc} DIRECTORY)
# CMakeLists.txt links GCC's own start-up files from there (HUD_MINGW_GCC_DIR says why).
set(HUD_MINGW_GCC_DIR ${_gcc_dir})
if(NOT EXISTS ${_gcc_dir}/include/c++)
    message(FATAL_ERROR "no C++ headers beside ${_libgcc}: run scripts/setup.sh (g++-mingw-w64-i686-posix)")
endif()
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_gcc_dir}/include/c++ -isystem ${_gcc_dir}/include/c++/i686-w64-mingw32 -isystem ${_gcc_dir}/include/c++/backward")
# GCC's -posix driver links winpthreads by itself; clang must be told.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${_gcc_dir} -fuse-ld=bfd")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lstdc++ -lwinpthread -lkernel32 -luser32 -ladvapi32" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${_gcc_dir} -fuse-ld=bfd")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
