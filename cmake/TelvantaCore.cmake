# The program's own code as one static library: every subsystem folder of src. The program,
# its tests and the fuzz targets all build it from here, so they build the same code.
#   telvanta_core_library(SOURCE_DIR BUNDLE_ID VERSION)
function(telvanta_core_library source_dir bundle_id version)
  set(subsystems shell settings dialing toolkit phonebook prefswindow setup
      app log sms calendar update plugin about platform)
  set(sources)
  foreach(dir ${subsystems})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${source_dir}/${dir}/*.cpp ${source_dir}/${dir}/*.h)
    list(APPEND sources ${dir_sources})
  endforeach()

  add_library(telvanta_core STATIC ${sources})
  target_include_directories(telvanta_core PUBLIC ${source_dir})
  target_compile_definitions(telvanta_core PUBLIC
    TELVANTA_BUNDLE_ID="${bundle_id}" TELVANTA_SHORT_VERSION="${version}")
  target_link_libraries(telvanta_core PUBLIC
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::DBus Qt6::SerialPort Qt6::Multimedia)

  # Global hot keys grab keys on the X11 display through xcb.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(telvanta_core PRIVATE PkgConfig::XCB)

  # The status menu's index letters compare at a collation strength that QCollator does not
  # offer; ICU is the library behind QCollator here.
  find_package(ICU REQUIRED COMPONENTS uc i18n)
  target_link_libraries(telvanta_core PRIVATE ICU::uc ICU::i18n)
endfunction()
