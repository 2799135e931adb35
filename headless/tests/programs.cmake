# Test programs of our own: 6502 sources in tests/programs, assembled with cc65's ca65 / ld65 into
# images at build time and run through varn-headless with the $6000 result protocol (report.inc).
find_program(VARN_CA65 ca65)
find_program(VARN_LD65 ld65)
set(varn_programs_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/programs)
set(varn_programs_out ${CMAKE_CURRENT_BINARY_DIR}/programs)
file(GLOB varn_programs_includes CONFIGURE_DEPENDS ${varn_programs_dir}/*.inc)

# varn_skip_without_cc65(TEST): without ca65 / ld65, adds TEST as a test that is skipped (code 77)
# and returns from the calling function (a macro's return() leaves its caller).
macro(varn_skip_without_cc65 test_name)
  if(NOT VARN_CA65 OR NOT VARN_LD65)
    add_test(NAME "${test_name}" COMMAND sh -c "echo 'cc65 (ca65, ld65) not installed: skipped'; exit 77")
    set_tests_properties("${test_name}" PROPERTIES SKIP_RETURN_CODE 77)
    return()
  endif()
endmacro()

# varn_assemble_program(NAME SOURCE file.s CONFIG file.cfg [LINK_SYMBOLS sym=value ...]): builds
# programs/NAME.nes and sets the variable NAME_image to its path. LINK_SYMBOLS set the config's
# symbols (ld65 -D), for configs shared by images of different shapes.
function(varn_assemble_program name)
  cmake_parse_arguments(P "" "SOURCE;CONFIG" "LINK_SYMBOLS" ${ARGN})
  set(obj ${varn_programs_out}/${name}.o)
  set(image ${varn_programs_out}/${name}.nes)
  set(symbols "")
  foreach(symbol ${P_LINK_SYMBOLS})
    list(APPEND symbols -D ${symbol})
  endforeach()
  add_custom_command(OUTPUT ${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${varn_programs_out}
    COMMAND ${VARN_CA65} -I ${varn_programs_dir} -o ${obj} ${varn_programs_dir}/${P_SOURCE}
    COMMAND ${VARN_LD65} -C ${varn_programs_dir}/${P_CONFIG} ${symbols} -o ${image} ${obj}
    DEPENDS ${varn_programs_dir}/${P_SOURCE} ${varn_programs_dir}/${P_CONFIG} ${varn_programs_includes}
    COMMENT "Assembling test program ${name}")
  add_custom_target(program_${name} ALL DEPENDS ${image})
  set(${name}_image ${image} PARENT_SCOPE)
endfunction()

# varn_add_test_program(NAME SOURCE file.s CONFIG file.cfg [FRAMES n] [RESULT_BYTE addr]
# [ARGS ...] [LINK_SYMBOLS ...]):
# assembles the program and adds the test "program:NAME", which passes when the program reports
# $00 within n frames. With RESULT_BYTE (for boards that cannot show PRG-RAM at $6000) the program
# leaves $01 for a pass at that address instead, read after n frames.
function(varn_add_test_program name)
  cmake_parse_arguments(P "" "SOURCE;CONFIG;FRAMES;RESULT_BYTE" "ARGS;LINK_SYMBOLS" ${ARGN})
  if(NOT P_FRAMES)
    set(P_FRAMES 600)
  endif()
  varn_skip_without_cc65("program:${name}")
  varn_assemble_program(${name} SOURCE ${P_SOURCE} CONFIG ${P_CONFIG}
    LINK_SYMBOLS ${P_LINK_SYMBOLS})
  if(P_RESULT_BYTE)
    set(protocol --result-byte ${P_RESULT_BYTE})
  else()
    set(protocol --test-result)
  endif()
  add_test(NAME "program:${name}"
    COMMAND $<TARGET_FILE:varn-headless> ${protocol} --frames ${P_FRAMES} ${P_ARGS} ${${name}_image})
  set_tests_properties("program:${name}" PROPERTIES TIMEOUT 120)
endfunction()

varn_add_test_program(uxrom_banks SOURCE uxrom_banks.s CONFIG uxrom_banks.cfg FRAMES 60)
varn_add_test_program(namco129_163 SOURCE namco129_163.s CONFIG namco129_163.cfg FRAMES 60)
varn_add_test_program(sunsoft4 SOURCE sunsoft4.s CONFIG sunsoft4.cfg FRAMES 60)
varn_add_test_program(sunsoft_fme_7 SOURCE sunsoft_fme_7.s CONFIG sunsoft_fme_7.cfg FRAMES 60)
varn_add_test_program(bandai_fcg SOURCE bandai_fcg.s CONFIG bandai_fcg.cfg FRAMES 10 RESULT_BYTE 10)

# The controller-port devices, with the buttons of four players from an input script. Each is
# run a second time without its device (or with it set otherwise), where the program must fail
# at the check that sees the difference.
set(varn_four_players_input ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/four_players.txt)
varn_add_test_program(four_score SOURCE four_score.s CONFIG nrom.cfg FRAMES 10
  ARGS --four-score --input ${varn_four_players_input})
varn_add_test_program(famicom_four_players SOURCE famicom_four_players.s CONFIG nrom.cfg FRAMES 10
  ARGS --famicom-four-players --input ${varn_four_players_input})
varn_add_test_program(zapper SOURCE zapper.s CONFIG nrom.cfg FRAMES 30 ARGS --zapper 128,120,fire)
function(varn_add_refused_program test_name program code)
  varn_skip_without_cc65("${test_name}")
  add_test(NAME "${test_name}"
    COMMAND $<TARGET_FILE:varn-headless> --test-result --frames 30 ${ARGN} ${${program}_image})
  set_tests_properties("${test_name}" PROPERTIES PASS_REGULAR_EXPRESSION "failed with code ${code}\n")
endfunction()
if(VARN_CA65 AND VARN_LD65)
  set(four_score_image ${varn_programs_out}/four_score.nes)
  set(zapper_image ${varn_programs_out}/zapper.nes)
  set(famicom_four_players_image ${varn_programs_out}/famicom_four_players.nes)
endif()
varn_add_refused_program("program:four_score_without_adapter" four_score 1
  --input ${varn_four_players_input})
varn_add_refused_program("program:four_score_on_the_famicom_adapter" four_score 1
  --famicom-four-players --input ${varn_four_players_input})
varn_add_refused_program("program:famicom_four_players_without_adapter" famicom_four_players 3
  --input ${varn_four_players_input})
varn_add_refused_program("program:zapper_trigger_released" zapper 3 --zapper 128,120)
varn_add_refused_program("program:zapper_not_plugged_in" zapper 6)

# audio_probe measures a stretch of a WAV written with --audio (pitch, duty, level).
add_executable(audio_probe ${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/audio_probe.cpp)

# varn_append_probes(SCRIPT WAV CHECKS...): appends to the shell script in the variable SCRIPT one
# audio_probe run of WAV per check, each "FROM TO ARGS..." (seconds, then the expectations).
function(varn_append_probes script_var wav)
  set(script "${${script_var}}")
  foreach(check ${ARGN})
    separate_arguments(words UNIX_COMMAND "${check}")
    list(POP_FRONT words from to)
    list(JOIN words " " rest)
    string(APPEND script "; $<TARGET_FILE:audio_probe> '${wav}' --from ${from} --to ${to} ${rest}")
  endforeach()
  set(${script_var} "${script}" PARENT_SCOPE)
endfunction()

# varn_add_audio_program(NAME SOURCE file.s CONFIG file.cfg FRAMES n CHECKS "FROM TO ARGS..." ...):
# assembles the program, runs it for n frames with --audio, and adds the test "audio:NAME" that
# runs audio_probe once per CHECKS entry (seconds FROM and TO, then audio_probe's expectations).
function(varn_add_audio_program name)
  cmake_parse_arguments(P "" "SOURCE;CONFIG;FRAMES" "CHECKS" ${ARGN})
  varn_skip_without_cc65("audio:${name}")
  varn_assemble_program(${name} SOURCE ${P_SOURCE} CONFIG ${P_CONFIG})
  set(wav ${varn_programs_out}/${name}.wav)
  set(script "set -e; $<TARGET_FILE:varn-headless> --frames ${P_FRAMES} --audio ${wav} ${${name}_image} >/dev/null")
  varn_append_probes(script ${wav} ${P_CHECKS})
  add_test(NAME "audio:${name}" COMMAND sh -c "${script}")
  set_tests_properties("audio:${name}" PROPERTIES TIMEOUT 120)
endfunction()

varn_add_audio_program(apu_pulse_tone SOURCE apu_pulse_tone.s CONFIG nrom.cfg FRAMES 90
  CHECKS "0.2 0.9 --expect-freq 440.4 --tolerance 0.1 --expect-duty 0.5 --duty-tolerance 0.05"
         "1.2 1.45 --expect-silent")
# Short-mode noise at period 64 repeats every 93 x 64 cycles, at 300.7 Hz; an octave down means the
# timer is clocked at half rate.
varn_add_audio_program(apu_noise_pitch SOURCE apu_noise_pitch.s CONFIG nrom.cfg FRAMES 90
  CHECKS "0.2 0.9 --expect-repeat 300.7 --tolerance 0.5"
         "1.2 1.45 --expect-silent")
# The sample sounds at 4,143 Hz until 0.985 s (59.2 frames), and its last level step has died
# away by 1.06 s; with a ninth step per byte it would play at 3,683 Hz until 1.11 s.
varn_add_audio_program(apu_dmc_sample_length SOURCE apu_dmc_sample_length.s CONFIG nrom_sample.cfg
  FRAMES 90
  CHECKS "0.2 0.95 --expect-freq 4143 --tolerance 0.5"
         "0.96 0.98 --expect-sound"
         "1.06 1.45 --expect-silent")

varn_add_test_program(mmc2_banks SOURCE mmc2_banks.s CONFIG mmc2.cfg FRAMES 60)
varn_add_test_program(mmc4_banks SOURCE mmc4_banks.s CONFIG mmc2.cfg FRAMES 60)
varn_add_test_program(mmc5_banks SOURCE mmc5_banks.s CONFIG mmc5.cfg FRAMES 60)
# Raster effects on the scanline IRQ (8x16 sprite and background sets, extended attributes, fill
# mode, ExRAM as a nametable): the picture, sound and state must be those of --lock-step.
varn_add_test_program(mmc5_raster SOURCE mmc5_raster.s CONFIG mmc5.cfg FRAMES 30)
if(VARN_CA65 AND VARN_LD65)
  add_test(NAME "lock-step:program:mmc5_raster" COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/lock_step.sh
    $<TARGET_FILE:varn-headless> ${varn_programs_out}/mmc5_raster.nes 120)
  set_tests_properties("lock-step:program:mmc5_raster" PROPERTIES TIMEOUT 300)
endif()
# The MMC3 and its relatives by NES 2.0 submapper: IRQs a frame under each chip's counter rule,
# and the MMC6's RAM enables.
foreach(chip mmc3 mmc6 mc_acc mmc3a)
  varn_add_test_program(mmc3_family_${chip} SOURCE mmc3_family_${chip}.s CONFIG mmc2.cfg FRAMES 20
    RESULT_BYTE 10)
endforeach()
varn_add_audio_program(mmc5_pulse_tone SOURCE mmc5_pulse_tone.s CONFIG mmc5.cfg FRAMES 170
  CHECKS "0.2 0.9 --expect-freq 440.4 --tolerance 0.1 --expect-duty 0.5 --duty-tolerance 0.05"
         "1.2 1.9 --expect-freq 588.7 --tolerance 0.1 --expect-duty 0.5 --duty-tolerance 0.05"
         "2.2 2.6 --expect-silent")
# Konami boards: banking and the cycle on which the IRQ arrives, one image per mapper number.
foreach(mapper 21 22 23 25)
  varn_add_test_program(vrc2_4_${mapper} SOURCE vrc2_4_${mapper}.s CONFIG konami.cfg FRAMES 60)
endforeach()
foreach(mapper 24 26)
  varn_add_test_program(vrc6_${mapper} SOURCE vrc6_${mapper}.s CONFIG konami.cfg FRAMES 60)
endforeach()
varn_add_test_program(vrc3 SOURCE vrc3.s CONFIG vrc3.cfg FRAMES 60)
varn_add_test_program(vrc7 SOURCE vrc7.s CONFIG konami.cfg FRAMES 60)
# The VRC6's channels at the chip's pitch (0.1 %), pulse duty, the sawtooth's ramp, and silence
# when halted or disabled.
varn_add_audio_program(vrc6_sound SOURCE vrc6_sound.s CONFIG konami.cfg FRAMES 220
  CHECKS "0.1 0.45 --expect-freq 440.40 --tolerance 0.1 --expect-duty 0.5"
         "0.6 0.95 --expect-freq 880.80 --tolerance 0.1 --expect-duty 0.25"
         "1.1 1.45 --expect-freq 249.69 --tolerance 0.1 --expect-ramp"
         "1.6 1.95 --expect-freq 436.96 --tolerance 0.1 --expect-duty 0.5"
         "2.15 2.45 --expect-silent"
         "2.6 2.98 --expect-freq 27.31 --tolerance 0.5"
         "3.15 3.45 --expect-silent")
# Programs that run from work RAM (ram_program.inc, ram_program.cfg): the image's shape comes
# from the config's symbols. 8 KB PRG banks with the code in the last, 128 KB CHR-ROM.
set(varn_prg8k_last __PRE_SIZE__=0x1E000 __CODE_START__=0xE000 __CHR_SIZE__=0x20000)
foreach(mapper 206 88 154 76 95)
  varn_add_test_program(namco108_${mapper} SOURCE namco108_${mapper}.s CONFIG ram_program.cfg
    FRAMES 30 LINK_SYMBOLS ${varn_prg8k_last})
endforeach()
# 16 KB PRG banks, 128 KB CHR-ROM: JF-17 with the code in its last bank at $C000, JF-19 with it
# in its first, seen at $C000 at power-on.
varn_add_test_program(jaleco_jf17_72 SOURCE jaleco_jf17_72.s CONFIG ram_program.cfg FRAMES 30
  LINK_SYMBOLS __PRE_SIZE__=0x1C000 __CODE_START__=0xC000 __CHR_SIZE__=0x20000)
varn_add_test_program(jaleco_jf17_92 SOURCE jaleco_jf17_92.s CONFIG ram_program.cfg FRAMES 30
  LINK_SYMBOLS __CODE_START__=0xC000 __POST_SIZE__=0x3C000 __CHR_SIZE__=0x20000)
# 16 KB PRG banks with the code in bank 3; CHR-RAM. Both wirings of the block bits.
foreach(submapper 0 1)
  varn_add_test_program(bf9096_${submapper} SOURCE bf9096_${submapper}.s CONFIG ram_program.cfg
    FRAMES 30 LINK_SYMBOLS __PRE_SIZE__=0xC000 __CODE_START__=0xC000 __POST_SIZE__=0x30000)
endforeach()
# 16 KB PRG banks with the code in the last, at $C000: Sunsoft-2 with 128 KB CHR-ROM (89) or
# CHR-RAM (93), Sunsoft-3 with 128 KB CHR-ROM.
varn_add_test_program(sunsoft2_89 SOURCE sunsoft2_89.s CONFIG ram_program.cfg FRAMES 30
  LINK_SYMBOLS __PRE_SIZE__=0x1C000 __CODE_START__=0xC000 __CHR_SIZE__=0x20000)
varn_add_test_program(sunsoft2_93 SOURCE sunsoft2_93.s CONFIG ram_program.cfg FRAMES 30
  LINK_SYMBOLS __PRE_SIZE__=0x1C000 __CODE_START__=0xC000)
varn_add_test_program(sunsoft3 SOURCE sunsoft3.s CONFIG ram_program.cfg FRAMES 60
  LINK_SYMBOLS __PRE_SIZE__=0x3C000 __CODE_START__=0xC000 __CHR_SIZE__=0x20000)
# 32 KB PRG banks with the code in bank 0; the result in zero page (no PRG-RAM).
varn_add_test_program(jaleco_jf13 SOURCE jaleco_jf13.s CONFIG ram_program.cfg FRAMES 10
  RESULT_BYTE 10 LINK_SYMBOLS __CODE_START__=0x8000 __POST_SIZE__=0x18000 __CHR_SIZE__=0x10000)
# 8 KB PRG banks with the code in the bank $E000 shows at power-on (7 on PAL-ZZ, 15 on NES-QJ),
# 256 KB CHR-ROM; the result in zero page ($6000 is the outer register).
varn_add_test_program(mmc3_multicart_37 SOURCE mmc3_multicart_37.s CONFIG ram_program.cfg
  FRAMES 10 RESULT_BYTE 10
  LINK_SYMBOLS __PRE_SIZE__=0xE000 __CODE_START__=0xE000 __POST_SIZE__=0x30000 __CHR_SIZE__=0x40000)
varn_add_test_program(mmc3_multicart_47 SOURCE mmc3_multicart_47.s CONFIG ram_program.cfg
  FRAMES 10 RESULT_BYTE 10
  LINK_SYMBOLS __PRE_SIZE__=0x1E000 __CODE_START__=0xE000 __POST_SIZE__=0x20000 __CHR_SIZE__=0x40000)
varn_add_test_program(ntdec_tc112 SOURCE ntdec_tc112.s CONFIG ram_program.cfg FRAMES 10
  RESULT_BYTE 10 LINK_SYMBOLS ${varn_prg8k_last})
# 32 KB PRG banks with the code in bank 0, 256 KB CHR-ROM.
varn_add_test_program(ave_d1012 SOURCE ave_d1012.s CONFIG ram_program.cfg FRAMES 10
  LINK_SYMBOLS __CODE_START__=0x8000 __POST_SIZE__=0x38000 __CHR_SIZE__=0x40000)
# 16 KB PRG banks with the code in bank 1, CHR-RAM.
varn_add_test_program(nes_event SOURCE nes_event.s CONFIG ram_program.cfg FRAMES 10
  LINK_SYMBOLS __PRE_SIZE__=0x4000 __CODE_START__=0xC000 __POST_SIZE__=0x38000)
# 16 KB PRG banks (1.5 MB) with the code in bank 1, 512 KB CHR-ROM.
varn_add_test_program(active_enterprises SOURCE active_enterprises.s CONFIG ram_program.cfg
  FRAMES 10 LINK_SYMBOLS __PRE_SIZE__=0x4000 __CODE_START__=0xC000 __POST_SIZE__=0x178000
    __CHR_SIZE__=0x80000)
varn_add_test_program(irem_lrog017 SOURCE irem_lrog017.s CONFIG ram_program.cfg FRAMES 10
  LINK_SYMBOLS __CODE_START__=0x8000 __POST_SIZE__=0x18000 __CHR_SIZE__=0x8000)
varn_add_test_program(un1rom SOURCE un1rom.s CONFIG ram_program.cfg FRAMES 10
  LINK_SYMBOLS __PRE_SIZE__=0x1C000 __CODE_START__=0xC000)
varn_add_test_program(irem_tam_s1 SOURCE irem_tam_s1.s CONFIG ram_program.cfg FRAMES 10
  LINK_SYMBOLS __PRE_SIZE__=0x3C000 __CODE_START__=0xC000)
# CNROM's bus conflicts by header: none for an old iNES header and for submapper 1, the AND for 2.
foreach(variant ines 1 2)
  varn_add_test_program(cnrom_bus_conflicts_${variant} SOURCE cnrom_bus_conflicts_${variant}.s
    CONFIG ram_program.cfg FRAMES 10 LINK_SYMBOLS __CODE_START__=0x8000 __CHR_SIZE__=0x8000)
endforeach()
# Cartridge sound chips: the Namco 163's sound RAM ports and its channels' turns (one, two and
# eight in use) and sound disable; the VRC7's FM chip held in reset (silent, deaf to its ports, its
# registers cleared); the Sunsoft 5B's envelope shapes.
varn_add_test_program(namco163_sound_ram SOURCE namco163_sound_ram.s CONFIG namco129_163.cfg
  FRAMES 30)
varn_add_audio_program(namco163_tone SOURCE namco163_tone.s CONFIG namco129_163.cfg FRAMES 140
  CHECKS "0.1 0.3 --expect-silent"
         "0.4 0.8 --expect-freq 440.03 --tolerance 0.1"
         "0.9 1.3 --expect-freq 220.01 --tolerance 0.1"
         "1.4 1.8 --expect-freq 55.00 --tolerance 0.2"
         "1.9 2.3 --expect-silent")
varn_add_audio_program(vrc7_sound_reset SOURCE vrc7_sound_reset.s CONFIG konami.cfg FRAMES 200
  CHECKS "0.1 0.45 --expect-freq 439.99 --tolerance 0.1"
         "0.6 0.95 --expect-silent"
         "1.1 1.45 --expect-silent"
         "1.6 1.95 --expect-silent"
         "2.1 2.45 --expect-silent"
         "2.6 2.95 --expect-freq 439.99 --tolerance 0.1")
varn_add_audio_program(sunsoft_5b_envelope SOURCE sunsoft_5b_envelope.s CONFIG sunsoft_fme_7.cfg
  FRAMES 210
  CHECKS "0.1 0.45 --expect-freq 436.96 --tolerance 0.1 --expect-ramp"
         "0.6 0.95 --expect-freq 218.48 --tolerance 0.1"
         "1.1 1.45 --expect-silent"
         "1.6 1.95 --expect-freq 436.96 --tolerance 0.1"
         "2.1 2.45 --expect-silent"
         "2.6 2.95 --expect-freq 218.48 --tolerance 0.1"
         "3.1 3.45 --expect-silent")

# States saved at frame 10 by the build before the VRC7, Namco 163, 5B and MMC5 PCM sound was
# emulated (the boards' records then lacked the chips' fields), one from each of these programs:
# each loads, its chip starts from power-up (silent, registers cleared), and the program runs on
# and sounds again from its next register writes. The WAV starts at the load.
# varn_add_old_state_test(NAME FRAMES n CHECKS "FROM TO ARGS..." ...): loads NAME.vrnst into the
# program NAME's image, runs n frames with --audio and probes the WAV.
set(varn_old_states ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/states_before_sound)
function(varn_add_old_state_test name)
  cmake_parse_arguments(P "" "FRAMES" "CHECKS" ${ARGN})
  varn_skip_without_cc65("old_state:${name}")
  set(wav ${varn_programs_out}/old_state_${name}.wav)
  set(script "set -e; $<TARGET_FILE:varn-headless> --load-state ${varn_old_states}/${name}.vrnst --frames ${P_FRAMES} --audio ${wav} ${varn_programs_out}/${name}.nes >/dev/null")
  varn_append_probes(script ${wav} ${P_CHECKS})
  add_test(NAME "old_state:${name}" COMMAND sh -c "${script}")
  set_tests_properties("old_state:${name}" PROPERTIES TIMEOUT 120)
endfunction()
# The program had keyed a tone before the save, which the old build ignored: silent until the
# program's reset and reload, 140 frames on.
varn_add_old_state_test(vrc7_sound_reset FRAMES 190
  CHECKS "0.05 0.3 --expect-silent" "2.45 2.95 --expect-freq 439.99 --tolerance 0.1")
# The set-up before the save is lost; each later shape writes it again: the triangle from 0.33 s,
# the held rise, the falling saw.
varn_add_old_state_test(sunsoft_5b_envelope FRAMES 100
  CHECKS "0.05 0.3 --expect-silent" "0.45 0.78 --expect-freq 218.48 --tolerance 0.1"
         "0.95 1.3 --expect-silent" "1.45 1.6 --expect-freq 436.96 --tolerance 0.2")
# Saved before the program set up its channel: the tone starts 10 frames on.
varn_add_old_state_test(namco163_tone FRAMES 60
  CHECKS "0.02 0.15 --expect-silent" "0.25 0.65 --expect-freq 440.03 --tolerance 0.1")
# The pulses were saved before too: the tone goes on, and the program's second tone follows.
varn_add_old_state_test(mmc5_pulse_tone FRAMES 150
  CHECKS "0.1 0.7 --expect-freq 440.4 --tolerance 0.1" "1.1 1.7 --expect-freq 588.7 --tolerance 0.1")

# Run-ahead: a press shows exactly N frames sooner and the game's own state stays the same.
function(varn_add_run_ahead_test)
  varn_skip_without_cc65("run_ahead_press")
  varn_assemble_program(press_colour SOURCE press_colour.s CONFIG nrom.cfg)
  add_test(NAME run_ahead_press
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_ahead_press.sh $<TARGET_FILE:varn-headless>
            ${press_colour_image} ${CMAKE_CURRENT_BINARY_DIR}/run_ahead_press)
  set_tests_properties(run_ahead_press PROPERTIES TIMEOUT 120)
endfunction()
varn_add_run_ahead_test()

# MMC3 scanline IRQs splitting the picture mid-line: the picture pins the cycle each IRQ is taken
# on (recorded when every line's clock still stopped the PPU), caught up and in lock step.
function(varn_add_mmc3_raster_tests)
  varn_skip_without_cc65("picture:mmc3_raster")
  varn_assemble_program(mmc3_raster SOURCE mmc3_raster.s CONFIG nrom.cfg)
  add_test(NAME "picture:mmc3_raster"
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_hash.sh $<TARGET_FILE:varn-headless>
            ${mmc3_raster_image} 7e99e06e97c45525 --frames 120)
  add_test(NAME "lock-step:mmc3_raster"
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/lock_step.sh $<TARGET_FILE:varn-headless>
            ${mmc3_raster_image} 120)
  set_tests_properties("picture:mmc3_raster" "lock-step:mmc3_raster" PROPERTIES TIMEOUT 120)
endfunction()
varn_add_mmc3_raster_tests()

# The television system from the file name of an old iNES image and from --region: the program
# names the system whose frame length it measures; copies of its image carry region tags.
function(varn_add_region_tests)
  varn_skip_without_cc65("region:frame_length")
  varn_assemble_program(frame_length SOURCE frame_length.s CONFIG nrom.cfg)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/region)
  # (The console runs a Dendy image with the NTSC picture timing, so --region dendy is not
  # told apart by the frame length here.)
  set(cases "Game (Europe).nes|auto|PAL" "Game (USA).nes|auto|NTSC" "Game (Europe).nes|ntsc|NTSC"
            "Game (USA).nes|pal|PAL" "Game (E) [!].nes|auto|PAL")
  set(index 0)
  foreach(c ${cases})
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 file)
    list(GET parts 1 region)
    list(GET parts 2 expected)
    math(EXPR index "${index} + 1")
    # A folder per case: the tests run at once.
    set(case_dir ${dir}/${index})
    set(script "set -e; mkdir -p '${case_dir}'; cp '${frame_length_image}' '${case_dir}/${file}'; out=$($<TARGET_FILE:varn-headless> --test-result --frames 10 --region ${region} '${case_dir}/${file}'); echo \"$out\" | tail -1; test \"$(echo \"$out\" | tail -1)\" = '${expected}'")
    add_test(NAME "region:${file} --region ${region}" COMMAND sh -c "${script}")
    set_tests_properties("region:${file} --region ${region}" PROPERTIES TIMEOUT 60)
  endforeach()
endfunction()
varn_add_region_tests()

# Boards of the Japanese catalogue: banking, mirroring, RAM enables and the cycle of the IRQ.
varn_add_test_program(jaleco_ss88006 SOURCE jaleco_ss88006.s CONFIG banks_8k.cfg FRAMES 30)
varn_add_test_program(irem_h3001 SOURCE irem_h3001.s CONFIG banks_8k.cfg FRAMES 30)
varn_add_test_program(rambo1 SOURCE rambo1.s CONFIG banks_8k.cfg FRAMES 30)
foreach(mapper 16 159)
  varn_add_test_program(bandai_eeprom_${mapper} SOURCE bandai_eeprom_${mapper}.s CONFIG bandai_fcg.cfg
    FRAMES 10 RESULT_BYTE 10)
endforeach()
foreach(sub 1 2)
  varn_add_test_program(namco175_340_${sub} SOURCE namco175_340_${sub}.s CONFIG banks_8k.cfg
    FRAMES 10 RESULT_BYTE 10)
endforeach()
foreach(mapper 33 48)
  varn_add_test_program(taito_tc0190_${mapper} SOURCE taito_tc0190_${mapper}.s CONFIG banks_8k.cfg
    FRAMES 30)
endforeach()
varn_add_test_program(irem_g101 SOURCE irem_g101.s CONFIG banks_8k.cfg FRAMES 30)
foreach(mapper 80 207)
  varn_add_test_program(taito_x1_005_${mapper} SOURCE taito_x1_005_${mapper}.s CONFIG banks_8k.cfg
    FRAMES 10 RESULT_BYTE 10)
endforeach()
varn_add_test_program(taito_x1_017 SOURCE taito_x1_017.s CONFIG banks_8k.cfg FRAMES 30)
varn_add_test_program(tqrom SOURCE tqrom.s CONFIG banks_8k.cfg FRAMES 30)
varn_add_test_program(txsrom SOURCE txsrom.s CONFIG banks_8k.cfg FRAMES 30)
varn_add_test_program(cnrom_protect SOURCE cnrom_protect.s CONFIG nrom_32k.cfg FRAMES 30)
foreach(mapper 70 152)
  varn_add_test_program(bandai_74161_${mapper} SOURCE bandai_74161_${mapper}.s CONFIG banks_16k.cfg
    FRAMES 30)
endforeach()
varn_add_test_program(sunsoft1 SOURCE sunsoft1.s CONFIG nrom_32k.cfg FRAMES 10 RESULT_BYTE 10)
varn_add_test_program(jaleco_jf11 SOURCE jaleco_jf11.s CONFIG banks_32k.cfg FRAMES 10 RESULT_BYTE 10)
foreach(mapper 79 113)
  varn_add_test_program(nina03_06_${mapper} SOURCE nina03_06_${mapper}.s CONFIG banks_32k.cfg
    FRAMES 30)
endforeach()
varn_add_test_program(bandai_prg_ram SOURCE bandai_prg_ram.s CONFIG banks_16k_512k.cfg FRAMES 10
  RESULT_BYTE 10)

# Bank writes in the middle of visible lines between status polls (midline_banks.inc), on the
# MMC1 and the MMC3: the program's own check (every PRG read shows the bank written before it),
# and the picture, sound and states as in lock step.
function(varn_add_midline_program name config)
  varn_skip_without_cc65("program:${name}")
  varn_assemble_program(${name} SOURCE ${name}.s CONFIG ${config})
  add_test(NAME "program:${name}"
    COMMAND $<TARGET_FILE:varn-headless> --test-result --frames 200 ${${name}_image})
  add_test(NAME "lock-step:program:${name}" COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/lock_step.sh
    $<TARGET_FILE:varn-headless> ${${name}_image} 200)
  set_tests_properties("lock-step:program:${name}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
varn_add_midline_program(mmc1_midline banks_16k.cfg)
varn_add_midline_program(mmc3_midline mmc2.cfg)
