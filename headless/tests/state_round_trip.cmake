# Save after some frames, load into a fresh console, run on: the last picture must match an
# uninterrupted run. One ROM per board type the shared ROMs cover.
set(state_trip "${CMAKE_CURRENT_SOURCE_DIR}/tests/state_round_trip.sh")
set(state_trip_roms
  "nes15-1.0.0/nes15-NTSC.nes"       # NROM
  "instr_test-v5/official_only.nes"  # MMC1
  "stomper/smwstomp.nes"             # MMC3
  "spritecans-2011/spritecans.nes"
  "ny2011/ny2011.nes"
  "stars_se/StarsSE.NES")
foreach(rom ${state_trip_roms})
  add_test(NAME "state_round_trip:${rom}"
    COMMAND ${state_trip} $<TARGET_FILE:varn-headless> "${roms}/${rom}" 97 61
      "${CMAKE_CURRENT_BINARY_DIR}/state_round_trip")
  set_tests_properties("state_round_trip:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

# A state of another game is refused: MMC3 into NROM, NROM into MMC1, NROM into MMC3.
set(foreign_state "${CMAKE_CURRENT_SOURCE_DIR}/tests/foreign_state.sh")
set(foreign_state_pairs
  "stomper/smwstomp.nes|nes15-1.0.0/nes15-NTSC.nes"
  "nes15-1.0.0/nes15-NTSC.nes|instr_test-v5/official_only.nes"
  "nes15-1.0.0/nes15-NTSC.nes|stomper/smwstomp.nes")
foreach(pair ${foreign_state_pairs})
  string(REPLACE "|" ";" roms_of_pair "${pair}")
  list(GET roms_of_pair 0 saved)
  list(GET roms_of_pair 1 running)
  add_test(NAME "foreign_state:${saved}->${running}"
    COMMAND ${foreign_state} $<TARGET_FILE:varn-headless> "${roms}/${saved}" "${roms}/${running}"
      "${CMAKE_CURRENT_BINARY_DIR}/foreign_state")
  set_tests_properties("foreign_state:${saved}->${running}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()
