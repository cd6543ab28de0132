# Warnings for the project's own targets only; VALTO_WERROR turns them into errors.
add_library(valto_warnings INTERFACE)
target_compile_options(valto_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(VALTO_WERROR)
  target_compile_options(valto_warnings INTERFACE -Werror)
endif()
