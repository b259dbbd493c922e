# The program's code as layered libraries that mirror the include layering,
# so each program links only the layers it uses (a tool that reads tables
# starts without SDL, FreeType or the GUI):
#
#   <prefix>_platform      src/platform/ without a screen or network: the
#                          backend's folder (posix/ or win32/), common/ (what
#                          both backends share) and, on Windows, null/ (the
#                          services not written for Windows yet)
#   <prefix>_platform_net  src/platform/curl/ (libcurl; Linux only)
#   <prefix>_platform_sdl  src/platform/sdl/ (Linux only), an object library:
#                          its desktop installs itself by static initialisation
#   <prefix>_kernel        src/KE_Engine/KE_Kernal/
#   <prefix>_layout        src/KE_Engine/KE_Layout/: the layout files' format
#                          (entries, the readable source, the binary writer,
#                          reader and printer, the store of a root's layouts);
#                          the layout compiler and dumper link only this
#   <prefix>_renderer      src/KE_Engine/KE_Renderer/ (+ the SDL services)
#   <prefix>_gui           src/KE_Engine/KE_GUI/, an object library: window
#                          classes register themselves by static initialisation
#                          and are found by name only, so nothing would pull
#                          their objects out of an archive
#   <prefix>_netcheck      src/netcheck/ below app/: the check engine, the
#                          uploader and what they share; no window service
#                          (the main window is handed down as an interface)
#   <prefix>_app           src/netcheck/app/ and src/netcheck/windows/ without
#                          the entry point and the crash setup (the tool's own)
#   <prefix>_core          all of it (tests, benchmarks)
#
# Every layer globs its folders, so new files need no edit here. Linking
# <prefix>_renderer or above brings the objects of the SDL services, linking
# <prefix>_app or above those of the GUI.
#
#   koru_add_layers(<source dir> <prefix> <include dirs of TinyXML>)
function(koru_add_layers src p tinyxml_include_dir)
  add_library(${p}_headers INTERFACE)
  target_include_directories(${p}_headers INTERFACE ${src} ${src}/KE_Engine ${tinyxml_include_dir})
  target_compile_definitions(${p}_headers INTERFACE TIXML_USE_STL)

  # The backend is the build's target system; contract headers sit in
  # src/platform/ itself, implementations in the backend folders.
  if(WIN32)
    set(backends win32 null common)
  else()
    set(backends posix common)
  endif()
  set(platform_sources "")
  foreach(backend ${backends})
    file(GLOB backend_sources CONFIGURE_DEPENDS ${src}/platform/${backend}/*.cpp)
    list(APPEND platform_sources ${backend_sources})
  endforeach()
  add_library(${p}_platform STATIC ${platform_sources})
  target_link_libraries(${p}_platform PUBLIC ${p}_headers Threads::Threads ${CMAKE_DL_LIBS})
  if(WIN32)
    target_link_libraries(${p}_platform PUBLIC ${KORU_WIN32_SYSTEM_LIBS})
    # The desktop of the system's windows installs itself before main and is
    # referred to by nothing: naming its symbol pulls it out of the archive.
    target_link_options(${p}_platform INTERFACE -Wl,--undefined=koru_win32_window_desktop)
  endif()

  if(WIN32)
    # No libcurl and no SDL on Windows: their services come from null/ until
    # their Windows backends exist.
    add_library(${p}_platform_net INTERFACE)
    add_library(${p}_platform_sdl INTERFACE)
  else()
    file(GLOB platform_net_sources CONFIGURE_DEPENDS ${src}/platform/curl/*.cpp)
    add_library(${p}_platform_net STATIC ${platform_net_sources})
    # libcurl is loaded on first use (platform/curl/curl_library.h): only its headers here.
    target_include_directories(${p}_platform_net PUBLIC ${CURL_INCLUDE_DIRS})
    target_link_libraries(${p}_platform_net PUBLIC ${p}_platform ${CMAKE_DL_LIBS})

    file(GLOB platform_sdl_sources CONFIGURE_DEPENDS ${src}/platform/sdl/*.cpp)
    add_library(${p}_platform_sdl OBJECT ${platform_sdl_sources})
    target_link_libraries(${p}_platform_sdl PUBLIC ${p}_platform PkgConfig::SDL2)
  endif()

  file(GLOB_RECURSE kernel_sources CONFIGURE_DEPENDS ${src}/KE_Engine/KE_Kernal/*.cpp)
  add_library(${p}_kernel STATIC ${kernel_sources})
  target_link_libraries(${p}_kernel PUBLIC ${p}_platform ${p}_platform_net ${TINYXML_LIBRARY})

  file(GLOB_RECURSE layout_sources CONFIGURE_DEPENDS ${src}/KE_Engine/KE_Layout/*.cpp)
  add_library(${p}_layout STATIC ${layout_sources})
  target_link_libraries(${p}_layout PUBLIC ${p}_kernel)

  file(GLOB_RECURSE renderer_sources CONFIGURE_DEPENDS ${src}/KE_Engine/KE_Renderer/*.cpp)
  add_library(${p}_renderer STATIC ${renderer_sources})
  target_link_libraries(${p}_renderer PUBLIC ${p}_kernel ${p}_platform_sdl PkgConfig::FREETYPE)
  if(NOT WIN32)
    target_link_libraries(${p}_renderer PUBLIC PkgConfig::SDL2)
    target_sources(${p}_renderer INTERFACE $<TARGET_OBJECTS:${p}_platform_sdl>)
  endif()

  file(GLOB_RECURSE gui_sources CONFIGURE_DEPENDS ${src}/KE_Engine/KE_GUI/*.cpp)
  add_library(${p}_gui OBJECT ${gui_sources})
  target_link_libraries(${p}_gui PUBLIC ${p}_renderer ${p}_layout)
  # What a program links to get the GUI's objects whole.
  add_library(${p}_gui_whole INTERFACE)
  target_link_libraries(${p}_gui_whole INTERFACE ${p}_gui)
  target_sources(${p}_gui_whole INTERFACE $<TARGET_OBJECTS:${p}_gui>)

  file(GLOB_RECURSE netcheck_sources CONFIGURE_DEPENDS ${src}/netcheck/*.cpp)
  list(FILTER netcheck_sources EXCLUDE REGEX "_win32\\.cpp$")
  set(app_sources ${netcheck_sources})
  list(FILTER app_sources INCLUDE REGEX "/netcheck/(app|windows)/")
  list(FILTER app_sources EXCLUDE REGEX "/netcheck/app/(main|CNetChk_CrashSetup)\\.cpp$")
  list(FILTER netcheck_sources EXCLUDE REGEX "/netcheck/(app|windows)/")

  add_library(${p}_netcheck STATIC ${netcheck_sources})
  target_link_libraries(${p}_netcheck PUBLIC ${p}_kernel ${TINYXML_LIBRARY})

  add_library(${p}_app STATIC ${app_sources})
  target_link_libraries(${p}_app PUBLIC ${p}_netcheck ${p}_gui_whole)

  add_library(${p}_core INTERFACE)
  target_link_libraries(${p}_core INTERFACE ${p}_app)
endfunction()
