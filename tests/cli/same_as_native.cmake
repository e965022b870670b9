# kavrel-calc of this build held to a native build of the same tree, byte for byte: the native
# contract test (tst_cli) runs with this build's program in place of its own, through
# same-as-native.sh, which runs both programs on every call and fails where the bytes on
# either stream or the exit status differ; then batch on a few thousand random designs, and
# steps in full precision on designs where a 113-bit significand would store other doubles.
# -DKAVREL_NATIVE_BUILD=<native build directory>; CTest runs this build's program through
# CMAKE_CROSSCOMPILING_EMULATOR when there is one.
set(KAVREL_NATIVE_BUILD "" CACHE PATH "A native build of this tree that kavrel-calc is compared with")
if(NOT KAVREL_NATIVE_BUILD)
  message(STATUS "kavrel-calc is not compared with a native build: set KAVREL_NATIVE_BUILD")
  return()
endif()

set(candidate_words ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kavrel-calc>)
set(candidate_file ${CMAKE_CURRENT_BINARY_DIR}/candidate-command)
file(GENERATE OUTPUT ${candidate_file} CONTENT "$<JOIN:${candidate_words},\n>\n")
set(same_as_native ${CMAKE_CURRENT_LIST_DIR}/same-as-native.sh)
set(comparing KAVREL_NATIVE_CALC=${KAVREL_NATIVE_BUILD}/cli/kavrel-calc
              KAVREL_CANDIDATE_COMMAND=${candidate_file})

add_test(NAME cli.contract.same_as_native COMMAND ${KAVREL_NATIVE_BUILD}/tests/cli/tst_cli)
set_tests_properties(cli.contract.same_as_native PROPERTIES
                     ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVREL_CALC_UNDER_TEST=${same_as_native};${comparing}")

add_test(NAME cli.batch.same_as_native
         COMMAND sh -c "sh \"$1\" 5000 17 | \"$2\" batch > /dev/null; test $? -le 1"
                 sh ${CMAKE_CURRENT_LIST_DIR}/random-designs.sh ${same_as_native})
set_tests_properties(cli.batch.same_as_native PROPERTIES ENVIRONMENT "${comparing}")

add_test(NAME cli.steps.same_as_native
         COMMAND sh -c [[
           for design in "--r1 47751 --r2 25926" "--r1 63847 --r2 6062 --ra 22895 --rc 91923" \
                         "--r1 2836 --r2 89585 --ra 62560 --rd 44727"; do
             "$1" steps --format csv $design > /dev/null || exit 1
           done]] sh ${same_as_native})
set_tests_properties(cli.steps.same_as_native PROPERTIES ENVIRONMENT "${comparing}")
