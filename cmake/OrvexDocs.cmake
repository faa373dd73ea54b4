# The API reference: Doxygen reads the public headers (through docs/api/doxygen_filter.py)
# into HTML and XML under build/docs/api; the `docs` target then checks that every function
# the library exports has a documented entry. Built by `./orvex docs`, only when Doxygen and
# Python are on the machine.
find_package(Doxygen QUIET OPTIONAL_COMPONENTS dot)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(DOXYGEN_FOUND AND Python3_Interpreter_FOUND)
  set(ORVEX_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs/api)
  if(DOXYGEN_DOT_FOUND)
    set(ORVEX_DOCS_HAVE_DOT YES)
  else()
    set(ORVEX_DOCS_HAVE_DOT NO)
  endif()
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/api/Doxyfile.in ${CMAKE_BINARY_DIR}/docs/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_DOCS_OUTPUT}
    COMMAND Doxygen::doxygen ${CMAKE_BINARY_DIR}/docs/Doxyfile
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/docs/api/check_reference.py
            $<TARGET_FILE:Orvex> ${ORVEX_DOCS_OUTPUT}/xml
    DEPENDS Orvex ${CMAKE_CURRENT_SOURCE_DIR}/docs/api/Doxyfile.in ${CMAKE_CURRENT_SOURCE_DIR}/docs/api/doxygen_filter.py
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Writing the API reference into ${ORVEX_DOCS_OUTPUT}/html"
    VERBATIM)
endif()
