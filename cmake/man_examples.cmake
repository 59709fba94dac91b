# cmake -DPROGRAM=... -DOUTPUT=... -P man_examples.cmake: a help2man include file whose EXAMPLES
# section holds the example lines of PROGRAM's --help (those indented and starting with "$ "),
# each on a line of its own, unfilled and unhyphenated, so that it can be copied as it stands.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
string(REPLACE "\\" "\\\\" help "${help}")
string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(examples "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  +(\\$ .*)$")
    set(example "${CMAKE_MATCH_1}")
    # roff: a minus sign, not a hyphen; a leading dot or quote is no request.
    string(REPLACE "-" "\\-" example "${example}")
    string(APPEND examples "\\&${example}\n")
  endif()
endforeach()
if(examples STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help shows no examples")
endif()
file(WRITE ${OUTPUT} "[=EXAMPLES]\n.nf\n.RS 4\n${examples}.RE\n.fi\n")
