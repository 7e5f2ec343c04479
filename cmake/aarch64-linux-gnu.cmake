# Cross-builds tolvar for 64-bit ARM Linux on a Debian x86-64 machine, with
# Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64 libraries
# (`dpkg --add-architecture arm64`, then libpcre2-dev:arm64,
# libtomlplusplus-dev:arm64 and libgtest-dev:arm64). scripts/build-wheels
# uses it with -DTOLVAR_STATIC=ON; qemu-user-static runs the programs and the
# tests here:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian's multiarch directories (/usr/lib/aarch64-linux-gnu and its cmake/
# and pkgconfig/) hold the arm64 libraries beside the machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# ctest and GoogleTest's test discovery run the programs through qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
