# The page of the browser build: index.html (from src/platform/web/page/shell.html), index.js,
# index.wasm and index.data (the content, the generated sounds and the interface font) in
# SKEWER_WEB_OUT.
set(SKEWER_WEB_OUT ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "Where the browser build writes its page")
set(SKEWER_WEB_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
  "The interface font, cut down to the game's characters for the page")

function(skewer_web_page target)
  set(_font ${CMAKE_BINARY_DIR}/web-font/ui.ttf)
  file(GLOB_RECURSE _texts CONFIGURE_DEPENDS ${SKEWER_CONTENT_DIR}/*.json ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/src/*.h)
  add_custom_command(OUTPUT ${_font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/webfont/subset.py ${SKEWER_WEB_FONT_SOURCE} ${_font}
      ${SKEWER_CONTENT_DIR} ${PROJECT_SOURCE_DIR}/src
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/webfont/subset.py ${SKEWER_WEB_FONT_SOURCE} ${_texts}
    COMMENT "Cutting the interface font down to the game's characters"
    VERBATIM)
  add_custom_target(${target}_font DEPENDS ${_font})
  add_dependencies(${target} ${target}_font)

  file(GLOB_RECURSE _content CONFIGURE_DEPENDS ${SKEWER_CONTENT_DIR}/*)
  set(_page ${PROJECT_SOURCE_DIR}/src/platform/web/page)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${SKEWER_WEB_OUT}
    LINK_DEPENDS "${_content};${_font};${_page}/shell.html;${_page}/pre.js")
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
    -sMINIFY_HTML=0
    # Lists from files: a '$' in a link option does not survive make and the shell.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_page}/library-functions.json
    -sEXPORTED_RUNTIME_METHODS=@${_page}/runtime-methods.json
    "SHELL:--preload-file ${SKEWER_CONTENT_DIR}@/content"
    "SHELL:--preload-file ${SKEWER_GENERATED_DIR}@/generated"
    "SHELL:--preload-file ${_font}@/fonts/ui.ttf")
endfunction()
