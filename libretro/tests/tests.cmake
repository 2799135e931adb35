# The core's tests: our own libretro host (tests/libretro_host.*) loads varn_libretro.so with
# dlopen and checks it against varn-headless; RetroArch itself runs it headless where installed.
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)

# A 6502 program of our own with battery RAM that also reads both controllers.
set(varn_libretro_programs ${CMAKE_CURRENT_BINARY_DIR}/programs)
set(varn_battery_pads_image "")
if(VARN_CA65 AND VARN_LD65)
  set(varn_battery_pads_image ${varn_libretro_programs}/battery_pads.nes)
  add_custom_command(OUTPUT ${varn_battery_pads_image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${varn_libretro_programs}
    COMMAND ${VARN_CA65} -o ${varn_libretro_programs}/battery_pads.o
            ${CMAKE_CURRENT_SOURCE_DIR}/tests/programs/battery_pads.s
    # The plain NROM layout the headless test programs use.
    COMMAND ${VARN_LD65} -C ${CMAKE_SOURCE_DIR}/headless/tests/programs/nrom.cfg
            -o ${varn_battery_pads_image} ${varn_libretro_programs}/battery_pads.o
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/programs/battery_pads.s
            ${CMAKE_SOURCE_DIR}/headless/tests/programs/nrom.cfg
    COMMENT "Assembling test program battery_pads")
  add_custom_target(libretro_program_battery_pads ALL DEPENDS ${varn_battery_pads_image})
endif()

# The controller-port programs of the headless tests (Four Score, Famicom adapter, Zapper).
set(varn_port_programs "")
if(TARGET program_four_score AND TARGET program_famicom_four_players AND TARGET program_zapper)
  set(varn_port_programs ${CMAKE_BINARY_DIR}/headless/programs)
endif()

file(GLOB varn_libretro_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
add_executable(varn_libretro_tests ${varn_libretro_tests})
target_include_directories(varn_libretro_tests PRIVATE ${VARN_LIBRETRO_INCLUDE_DIR}
                                                       ${CMAKE_SOURCE_DIR}/headless/src
                                                       ${CMAKE_SOURCE_DIR}/image/tests
                                                       ${CMAKE_SOURCE_DIR}/core/tests)
target_compile_definitions(varn_libretro_tests PRIVATE
  VARN_LIBRETRO_CORE="$<TARGET_FILE:varn_libretro>"
  VARN_LIBRETRO_INFO="${CMAKE_CURRENT_BINARY_DIR}/varn_libretro.info"
  VARN_HEADLESS="$<TARGET_FILE:varn-headless>"
  VARN_BATTERY_PADS_IMAGE="${varn_battery_pads_image}"
  VARN_PORT_PROGRAMS_DIR="${varn_port_programs}"
  VARN_SANITIZED=$<BOOL:${VARN_SANITIZE}>)
target_link_libraries(varn_libretro_tests PRIVATE varn_headless_lib PNG::PNG ZLIB::ZLIB ${CMAKE_DL_LIBS}
                                                  GTest::gtest GTest::gtest_main)
add_dependencies(varn_libretro_tests varn_libretro varn-headless)
if(TARGET libretro_program_battery_pads)
  add_dependencies(varn_libretro_tests libretro_program_battery_pads)
endif()
if(varn_port_programs)
  add_dependencies(varn_libretro_tests program_four_score program_famicom_four_players
                   program_zapper)
endif()
varn_add_tests(varn_libretro_tests)

add_test(NAME libretro_install
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/libretro_install.sh ${CMAKE_BINARY_DIR})
