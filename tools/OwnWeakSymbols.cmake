# Gives every weak function an object file defines a name of its own, so
# that the object's copies stand in for no other object's and no other's for
# them. Used on the object built for another instruction set: the inline
# functions and template instances it emits out of line (which an
# unoptimised build emits in numbers) are made with that set, and the
# linker, which keeps one copy of each weak function for every caller,
# could otherwise keep these for code built without it.
#
#   cmake -DNM=nm -DOBJCOPY=objcopy -DINPUT=in.o -DOUTPUT=out.o -DSUFFIX=avx2 -P OwnWeakSymbols.cmake
#
# A weak function keeps its name followed by ".SUFFIX", the form of the
# compiler's own clones. Weak objects (static variables of inline
# functions, vtables) are left alone: two copies of one would be two
# variables; tools/check_isa_symbols.py fails on any such symbol shared.
foreach(variable NM OBJCOPY INPUT OUTPUT SUFFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "OwnWeakSymbols.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${NM} --defined-only ${INPUT} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${INPUT}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(renames "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ W ([^ ]+)$")
    string(APPEND renames "${CMAKE_MATCH_1} ${CMAKE_MATCH_1}.${SUFFIX}\n")
  endif()
endforeach()
set(renames_file ${OUTPUT}.renames)
file(WRITE ${renames_file} "${renames}")
execute_process(COMMAND ${OBJCOPY} --redefine-syms=${renames_file} ${INPUT} ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJCOPY} could not rename the weak functions of ${INPUT}")
endif()
