# The browser build's libraries: emscripten builds of SDL2, SDL2_image,
# SDL2_mixer, pugixml, libpng, libwebp's decoder and zlib that scripts/web-libs.sh installs into
# LUMETTA_WEB_PREFIX. They take the names the native build gets from
# pkg-config, so the engine's and the game's targets link the same way.
set(LUMETTA_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs.sh installed the web libraries")
if(NOT EXISTS "${LUMETTA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LUMETTA_WEB_PREFIX='${LUMETTA_WEB_PREFIX}' holds no web libraries: build with scripts/web.sh")
endif()

function(lumetta_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARGN PREPEND "${LUMETTA_WEB_PREFIX}/lib/")
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${LUMETTA_WEB_PREFIX}/include;${LUMETTA_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

lumetta_web_library(ZLIB::ZLIB libz.a)
lumetta_web_library(PkgConfig::SDL2 libSDL2.a)
lumetta_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a libpng16.a libwebpdecoder.a libz.a)
lumetta_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
lumetta_web_library(PkgConfig::PUGIXML libpugixml.a)
# No threads in the browser build: the game runs on the page's own thread and
# needs no SharedArrayBuffer.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
