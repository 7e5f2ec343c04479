# TOLVAR_RUN_<program>: the file that a test starts to run one of the
# programs. That is the program itself, except in a cross build run through
# an emulator (cmake/aarch64-linux-gnu.cmake): there the kernel cannot start
# the foreign program that a test spawns, so the test starts a small script
# in emulated/ that runs it through the emulator. A copy of each program sits
# beside the scripts (emulated/PROGRAM.bin), so that tolvar-report, looking
# for the tolvar beside itself, finds the script and not the foreign program.
foreach(program IN LISTS TOLVAR_PROGRAMS)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(TOLVAR_RUN_${program} $<TARGET_FILE:${program}>)
    continue()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/emulated/${program})
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  file(WRITE ${script} "#!/bin/sh\nexec ${emulator} \"$0.bin\" \"$@\"\n")
  file(CHMOD ${script} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${script}.bin VERBATIM)
  set(TOLVAR_RUN_${program} ${script})
endforeach()
