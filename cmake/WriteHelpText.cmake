# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=... -DOUTPUT=... -P WriteHelpText.cmake: PROGRAM --help into OUTPUT.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${_result}")
endif()
