# The self-check of the findings' scripts: with the PL/SQL forms' expected answers spoiled
# (--plant), the tester must find, reduce and write out findings whose scripts name the
# engine's answer, the answer the relation expected (the spoiled one) and why.
# Run by CTest: cmake -DTESTER=... -DOUT=... -P FindingsNamed.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${TESTER}" --seed 1 --queries 600 --only "PL/SQL forms" --plant --reduce 3 --out "${OUT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the planted fault was not found (exit ${rc}):\n${out}${err}")
endif()
file(GLOB scripts "${OUT}/finding-seed1-*.sql")
list(LENGTH scripts written)
if(written LESS 3)
  message(FATAL_ERROR "${written} findings written, 3 expected:\n${out}")
endif()
foreach(script IN LISTS scripts)
  file(STRINGS "${script}" answered REGEX "^-- The engine's answer: .")
  file(STRINGS "${script}" expected REGEX "^-- The expected answer: .*~$")
  file(STRINGS "${script}" because REGEX "^--   because: .")
  if(NOT answered OR NOT expected OR NOT because)
    file(READ "${script}" text)
    message(FATAL_ERROR "${script} does not name both answers and why:\n${text}")
  endif()
  string(REPLACE "-- The engine's answer: " "" a "${answered}")
  string(REPLACE "-- The expected answer: " "" e "${expected}")
  if(a STREQUAL e)
    message(FATAL_ERROR "${script} names the same answer on both sides: ${a}")
  endif()
endforeach()
