# Third-party test ROMs run through varn-headless. Each test is skipped (exit 77) when the ROM
# folder is absent. Listed here are the ROMs that must pass under this emulator's design. One
# ROM fails because of that design and is left out: cpu_dummy_writes_oam (its OAM read check
# spans a frame, and the pre-render line clears the OAM address even with rendering off).
set(roms "${VARN_TESTROMS_DIR}")
if(NOT roms)
  set(roms "${CMAKE_SOURCE_DIR}/../shared/testroms-not-configured")
endif()

set(status_roms
  instr_test-v5/rom_singles/01-basics.nes
  instr_test-v5/rom_singles/02-implied.nes
  instr_test-v5/rom_singles/03-immediate.nes
  instr_test-v5/rom_singles/04-zero_page.nes
  instr_test-v5/rom_singles/05-zp_xy.nes
  instr_test-v5/rom_singles/06-absolute.nes
  instr_test-v5/rom_singles/08-ind_x.nes
  instr_test-v5/rom_singles/09-ind_y.nes
  instr_test-v5/rom_singles/10-branches.nes
  instr_test-v5/rom_singles/11-stack.nes
  instr_test-v5/rom_singles/12-jmp_jsr.nes
  instr_test-v5/rom_singles/13-rts.nes
  instr_test-v5/rom_singles/14-rti.nes
  instr_test-v5/rom_singles/15-brk.nes
  instr_test-v5/rom_singles/16-special.nes
  instr_test-v5/official_only.nes
  instr_misc/rom_singles/01-abs_x_wrap.nes
  instr_misc/rom_singles/02-branch_wrap.nes
  instr_misc/rom_singles/03-dummy_reads.nes
  instr_timing/rom_singles/2-branch_timing.nes
  cpu_reset/registers.nes
  cpu_reset/ram_after_reset.nes
  ppu_vbl_nmi/rom_singles/01-vbl_basics.nes
  ppu_vbl_nmi/rom_singles/02-vbl_set_time.nes
  ppu_vbl_nmi/rom_singles/03-vbl_clear_time.nes
  ppu_vbl_nmi/rom_singles/04-nmi_control.nes
  ppu_vbl_nmi/rom_singles/06-suppression.nes
  ppu_vbl_nmi/rom_singles/09-even_odd_frames.nes
  oam_read/oam_read.nes
  apu_test/rom_singles/1-len_ctr.nes
  apu_test/rom_singles/2-len_table.nes
  apu_test/rom_singles/3-irq_flag.nes
  apu_test/rom_singles/7-dmc_basics.nes
)
set(zero_page_roms
  "sprite_hit_tests_2005.10.05/01.basics.nes|F8"
  "sprite_hit_tests_2005.10.05/02.alignment.nes|F8"
  "sprite_hit_tests_2005.10.05/03.corners.nes|F8"
  "sprite_hit_tests_2005.10.05/04.flip.nes|F8"
  "sprite_hit_tests_2005.10.05/05.left_clip.nes|F8"
  "sprite_hit_tests_2005.10.05/06.right_edge.nes|F8"
  "sprite_hit_tests_2005.10.05/09.timing_basics.nes|F8"
  "sprite_overflow_tests/1.Basics.nes|F8"
  "blargg_ppu_tests_2005.09.15b/palette_ram.nes|F0"
)

set(run_rom ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_rom.sh)
foreach(rom ${status_roms})
  add_test(NAME "rom:${rom}" COMMAND ${run_rom} $<TARGET_FILE:varn-headless> "${roms}/${rom}" --test-result)
  set_tests_properties("rom:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
foreach(entry ${zero_page_roms})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 addr)
  add_test(NAME "rom:${rom}" COMMAND ${run_rom} $<TARGET_FILE:varn-headless> "${roms}/${rom}"
    --frames 300 --result-byte ${addr})
  set_tests_properties("rom:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# Pictures: demos whose frames were checked by eye, with the hash of the frame recorded then.
# A change in the picture path that alters any of them must be looked at again.
set(picture_roms
  "spritecans-2011/spritecans.nes|400|2c279aa9e65132f1"
  "ny2011/ny2011.nes|400|07fc1acf5205bacf"
  "nes15-1.0.0/nes15-NTSC.nes|400|fcee6be69f487ed8"
  "other/S0.NES|400|b8e596603acf95ac"
  "other/oc.nes|400|d729910b00c17236"
  "stomper/smwstomp.nes|400|3ac500f7f652b125"
  # Enables NMI right after a $2002 poll; an NMI fired at once would jam it.
  "window5/colorwin_ntsc.nes|600|72b316f9e4e9edbc"
)
set(check_hash ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_hash.sh)
foreach(entry ${picture_roms})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 frames)
  list(GET parts 2 hash)
  add_test(NAME "picture:${rom}" COMMAND ${check_hash} $<TARGET_FILE:varn-headless> "${roms}/${rom}"
    ${hash} --frames ${frames})
  set_tests_properties("picture:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# The same runs in lock step (--lock-step): picture, sound and state as the catch-up gives them.
set(lock_step_roms
  "stomper/smwstomp.nes|300"
  "spritecans-2011/spritecans.nes|300"
  "ppu_vbl_nmi/rom_singles/05-nmi_timing.nes|200"
  "apu_test/rom_singles/4-jitter.nes|200"
  "audio/db_apu.nes|300"
  # Expansion sound, run by the APU in its stretches: past each test's lead-in to the chip tone.
  "audio/db_vrc6a.nes|660"
  "audio/db_vrc7.nes|660"
  "audio/db_n163.nes|660"
  "audio/db_5b.nes|660"
  "audio/db_mmc5.nes|660"
  "audio/patch_vrc7.nes|900"
  "audio/envelope_5b.nes|900"
  "audio/test_n163_longwave.nes|900"
  "audio/db_vrc7.nsf|660"
  "audio/db_vrc6.nsf|660"
)
set(lock_step ${CMAKE_CURRENT_SOURCE_DIR}/tests/lock_step.sh)
foreach(entry ${lock_step_roms})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 frames)
  add_test(NAME "lock-step:${rom}" COMMAND ${lock_step} $<TARGET_FILE:varn-headless> "${roms}/${rom}"
    ${frames})
  set_tests_properties("lock-step:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# The hardware-exact rules (--accuracy hardware): every ROM above still passes, and so do the
# ones that need the console's own timing (the frame counter's $4017 wait on a fixed phase of the
# APU clock; a $2000 write racing the vertical-blank flag). The pictures are not pinned in this
# mode (its CPU timing moves them); the demos must run their frames without a jam.
set(hardware_status_roms
  ${status_roms}
  # The chip's unofficial-opcode counts; the NMI polled before the instruction's last cycle.
  instr_timing/rom_singles/1-instr_timing.nes
  ppu_vbl_nmi/rom_singles/05-nmi_timing.nes
  ppu_vbl_nmi/rom_singles/07-nmi_on_timing.nes
  apu_test/rom_singles/4-jitter.nes
  apu_test/rom_singles/5-len_timing.nes
)
foreach(rom ${hardware_status_roms})
  add_test(NAME "rom-hardware:${rom}" COMMAND ${run_rom} $<TARGET_FILE:varn-headless> "${roms}/${rom}"
    --accuracy hardware --test-result)
  set_tests_properties("rom-hardware:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
foreach(entry ${zero_page_roms})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 addr)
  add_test(NAME "rom-hardware:${rom}" COMMAND ${run_rom} $<TARGET_FILE:varn-headless> "${roms}/${rom}"
    --accuracy hardware --frames 300 --result-byte ${addr})
  set_tests_properties("rom-hardware:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
foreach(entry ${picture_roms})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 frames)
  add_test(NAME "picture-hardware:${rom}" COMMAND ${run_rom} $<TARGET_FILE:varn-headless>
    "${roms}/${rom}" --accuracy hardware --frames ${frames})
  set_tests_properties("picture-hardware:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
# The catch-up gives what lock step gives under the hardware rules too (the APU clock's phase is
# read from a frame sequencer that may not have been brought up to date; the NMI's poll counts its
# dots from a PPU that may be behind).
foreach(entry "stomper/smwstomp.nes|300" "apu_test/rom_singles/4-jitter.nes|200"
    "apu_test/rom_singles/5-len_timing.nes|200" "ppu_vbl_nmi/rom_singles/05-nmi_timing.nes|200")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 frames)
  add_test(NAME "lock-step-hardware:${rom}" COMMAND ${lock_step} $<TARGET_FILE:varn-headless>
    "${roms}/${rom}" ${frames} --accuracy hardware)
  set_tests_properties("lock-step-hardware:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# NSF player features, played as the files' own descriptions say and measured on the sound. The
# player sets up for about 30 ms before init, so every stretch starts a little later than the
# file's own timing.
set(audio_rom ${CMAKE_CURRENT_SOURCE_DIR}/tests/audio_rom.sh)
function(varn_add_audio_rom rom frames)
  add_test(NAME "audio_rom:${rom}" COMMAND ${audio_rom} $<TARGET_FILE:varn-headless>
    $<TARGET_FILE:audio_probe> "${roms}/${rom}" ${frames}
    "${CMAKE_CURRENT_BINARY_DIR}/audio_roms/${rom}.wav" ${ARGN})
  set_tests_properties("audio_rom:${rom}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endfunction()
# The IRQ timer plays 450 Hz on $4011 for a second, then play changes it every 60 calls: 240 Hz,
# 270 Hz, 300 Hz. No 1,100 Hz triangle: the IRQ came through the vector RAM.
varn_add_audio_rom(audio/nsf2_irq.nsf 240
  "0.2 0.9 --expect-freq 450.14 --tolerance 0.2 --expect-duty 0.5"
  "1.2 1.9 --expect-freq 240.05 --tolerance 0.2 --expect-duty 0.5"
  "2.2 2.9 --expect-freq 270.03 --tolerance 0.2 --expect-duty 0.5"
  "3.2 3.9 --expect-freq 300.04 --tolerance 0.2 --expect-duty 0.5")
# Init runs twice ($00 counts it); the second call plays a 250 Hz pulse, and play, called every
# 5 ms from the NMI, a 100 Hz square on $4011: together they repeat at 50 Hz. Without play only
# the 250 Hz pulse remains.
varn_add_audio_rom(audio/nsf2_init_play.nsf 240
  "1 3 --expect-repeat 50 --tolerance 0.5" "byte 0 02")
varn_add_audio_rom(audio/nsf2_init_no_play.nsf 240
  "1 3 --expect-freq 250.25 --tolerance 0.2 --expect-repeat 250.25 --tolerance 0.2" "byte 0 02")
# Eight beeps, a 100 Hz one for each 0 bit of the Y init was given (0), 12 frames apart, then a
# pause of 91 frames.
varn_add_audio_rom(audio/nsf_init_y.nsf 200
  "0.06 0.14 --expect-freq 100.0 --tolerance 2"
  "0.66 0.74 --expect-freq 100.0 --tolerance 2"
  "1.46 1.54 --expect-freq 100.0 --tolerance 2"
  "1.7 3.0 --expect-silent")
# The expansion chips an NSF names: after the console's square (1 s to 3 s) the chip plays its
# tone (4 s to 6 s), reached through the NSF player's routing of its registers and mixed at the
# hardware's level against the square (as the cartridge ROMs of these tests are).
foreach(entry "vrc6|440.40|0" "vrc7|439.99|11" "mmc5|440.40|0" "n163|440.03|11" "5b|440.40|-1.3")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 chip)
  list(GET parts 1 pitch)
  list(GET parts 2 level)
  varn_add_audio_rom(audio/db_${chip}.nsf 420
    "1.5 2.9 --expect-freq 440.40 --tolerance 0.1"
    "3.5 3.9 --expect-silent"
    "4.5 5.9 --expect-freq ${pitch} --tolerance 0.1 --reference-from 1.5 --reference-to 2.9 --expect-db ${level}")
endforeach()
