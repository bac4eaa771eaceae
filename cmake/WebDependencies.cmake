# The browser build's libraries: SDL2, SDL2_ttf, SDL2_image, FreeType and Bullet built with emscripten
# by scripts/web into SKEWER_WEB_DEPS, and the header-only ones copied beside them (the host's
# /usr/include would bring its own C library). The targets have the names the desktop build uses.
if(NOT SKEWER_WEB_DEPS OR NOT EXISTS ${SKEWER_WEB_DEPS}/prefix/lib/libSDL2.a)
  message(FATAL_ERROR "SKEWER_WEB_DEPS must name the libraries scripts/web builds (it has ${SKEWER_WEB_DEPS})")
endif()
set(_web ${SKEWER_WEB_DEPS}/prefix)
list(APPEND CMAKE_FIND_ROOT_PATH ${_web})
list(APPEND CMAKE_PREFIX_PATH ${_web})

# Named outright: emscripten's own SDL2 package file would bring its download-only port.
find_package(SDL2 CONFIG REQUIRED PATHS ${_web}/lib/cmake/SDL2 NO_DEFAULT_PATH)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image decodes PNG with its own stb copy here, yet its package file asks for libpng all the same.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
foreach(_lib SDL2 SDL2_ttf SDL2_image)
  if(NOT TARGET ${_lib}::${_lib})
    add_library(${_lib}::${_lib} ALIAS ${_lib}::${_lib}-static)
  endif()
endforeach()

function(skewer_web_interface name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} INTERFACE ${ARGN})
endfunction()

skewer_web_interface(PkgConfig::BULLET ${_web}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${_web}/lib/libBulletDynamics.a ${_web}/lib/libBulletCollision.a
  ${_web}/lib/libLinearMath.a)
# WebGL 2 is GLES 3.0; emscripten has the headers and the library.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
foreach(_lib glm::glm nlohmann_json::nlohmann_json fmt::fmt CLI11::CLI11)
  skewer_web_interface(${_lib} ${_web}/hosted)
endforeach()
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
