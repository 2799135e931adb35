# The cartridge sound chips, measured in what varn-headless --audio writes for the public audio
# test ROMs (audio/ in the test-ROM folder): the pitch of each chip's tone and its level against
# the APU square the same ROM plays, at the hardware's figures; the VRC7's built-in instruments
# against the same bytes loaded as its custom one; the Namco 163's long waves; the Sunsoft 5B's
# envelope shapes, noise and high tones. Each test is skipped when its ROM is absent. The times
# are seconds into the WAV: the cartridge ROMs start with a 4.7 s lead-in (a buzz and a 256-frame
# wait), then the test's own buzz, after which the APU's reference square plays at 6.0-8.0 s and
# the chip's tone at 9.0-11.0 s in the level tests.
set(varn_audio_roms "${roms}/audio")

# varn_add_rom_audio(NAME ROM FRAMES n CHECKS "FROM TO ARGS..." ...): runs ROM for n frames with
# --audio and adds the test "rom_audio:NAME", which runs audio_probe once per CHECKS entry.
function(varn_add_rom_audio name)
  cmake_parse_arguments(P "" "ROM;FRAMES" "CHECKS" ${ARGN})
  set(rom ${varn_audio_roms}/${P_ROM})
  set(wav ${CMAKE_CURRENT_BINARY_DIR}/rom_audio/${name}.wav)
  set(script "if [ ! -f '${rom}' ]; then echo 'test ROM not found: ${rom}; skipped'; exit 77; fi")
  string(APPEND script "; set -e; mkdir -p '${CMAKE_CURRENT_BINARY_DIR}/rom_audio'")
  string(APPEND script "; $<TARGET_FILE:varn-headless> --frames ${P_FRAMES} --audio '${wav}' '${rom}' >/dev/null")
  varn_append_probes(script ${wav} ${P_CHECKS})
  add_test(NAME "rom_audio:${name}" COMMAND sh -c "${script}")
  set_tests_properties("rom_audio:${name}" PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()

# Level tests: the APU square at 440.40 Hz, then the chip's tone, whose RMS level against the
# square must be the hardware's within 1 dB: VRC7 +11 (its FM "pseudo-square"), Namco 163 +11
# (one channel, volume 15; the common cartridge resistor), Sunsoft 5B -1.3 (volume 12), MMC5
# and VRC6 0 (their pulses equal the APU's).
set(varn_apu_square "6.2 7.8 --expect-freq 440.40 --tolerance 0.1")
set(varn_against_square "--reference-from 6.2 --reference-to 7.8 --tolerance 0.1")
foreach(entry "db_vrc7|439.99|11" "db_n163|440.03|11" "db_5b|440.40|-1.3" "db_mmc5|440.40|0"
              "db_vrc6a|440.40|0" "db_vrc6b|440.40|0")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rom)
  list(GET parts 1 pitch)
  list(GET parts 2 level)
  varn_add_rom_audio(${rom} ROM ${rom}.nes FRAMES 720
    CHECKS "${varn_apu_square}"
           "9.2 10.8 --expect-freq ${pitch} ${varn_against_square} --expect-db ${level}"
           "11.2 11.8 --expect-silent")
endforeach()

# For each instrument 1-15, three notes (50.83, 153.24, 358.06 Hz), each played with the ROM
# instrument and then with the custom instrument loaded with the same eight bytes, one play every
# 5.0456 s from 6.029 s (a chip reset and an LFO reset before each): every pair must match in
# level (0.05 dB) and shape over the 2 s key-on and most of the release, and the ROM plays must
# sound at the note's pitch. One pitch is left out: instrument 13's carrier is x2, and at
# 358 Hz its second harmonic repeats strongly enough to be taken for the fundamental.
set(varn_patch_checks "")
set(varn_patch_pitches 50.83 153.24 358.06)
foreach(patch RANGE 1 15)
  foreach(note 0 1 2)
    list(GET varn_patch_pitches ${note} pitch)
    math(EXPR play "6 * (${patch} - 1) + 2 * ${note}")
    # Seconds as whole microseconds, for cmake's integer arithmetic.
    math(EXPR from_us "6029000 + ${play} * 5045631 + 50000")
    math(EXPR to_us "${from_us} + 2800000")
    math(EXPR custom_us "${from_us} + 5045631")
    foreach(var from to custom)
      math(EXPR whole "${${var}_us} / 1000000")
      math(EXPR frac "${${var}_us} % 1000000 + 1000000")
      string(SUBSTRING "${frac}" 1 6 frac)
      set(${var} "${whole}.${frac}")
    endforeach()
    set(check "${from} ${to} --same-as ${custom} --db-tolerance 0.05")
    if(NOT (patch EQUAL 13 AND note EQUAL 2))
      string(APPEND check " --expect-repeat ${pitch} --tolerance 1")
    endif()
    list(APPEND varn_patch_checks "${check}")
  endforeach()
endforeach()
varn_add_rom_audio(patch_vrc7 ROM patch_vrc7.nes FRAMES 27600 CHECKS ${varn_patch_checks})

# The same square wave through wave lengths of 16 to 256 samples, one second each from 9.0 s:
# with all six bits of the length code the pitch falls at every step (the last three also read
# the channel's own registers as samples).
set(varn_longwave_checks "")
set(second 9)
foreach(pitch 440 220 146.7 110 73.3 55 36.7 31.4 29.3 28.4 27.9 27.5)
  math(EXPR next "${second} + 1")
  list(APPEND varn_longwave_checks "${second}.1 ${second}.9 --expect-repeat ${pitch} --tolerance 1")
  set(second ${next})
endforeach()
varn_add_rom_audio(test_n163_longwave ROM test_n163_longwave.nes FRAMES 1400
  CHECKS ${varn_longwave_checks})

# Tone periods 25-27 (alone, then with an APU pulse at the same pitch), the falling saw of
# envelope periods 4-6 and the triangle of 0-2 (0 counts as 1), then ten single falls, each
# restarted by its shape write once a second: 32 steps of 20 ms, then silence.
set(varn_envelope_checks
  "7.1 8.9 --expect-freq 2237.2 --tolerance 0.1" "9.1 10.9 --expect-freq 2237.2 --tolerance 0.1"
  "12.1 13.9 --expect-freq 2151.2 --tolerance 0.1" "17.1 18.9 --expect-freq 2071.5 --tolerance 0.1"
  "22.1 23.9 --expect-freq 873.9 --tolerance 0.1" "27.1 28.9 --expect-freq 699.1 --tolerance 0.1"
  "32.1 33.9 --expect-freq 582.6 --tolerance 0.1"
  "37.1 38.8 --expect-freq 1747.8 --tolerance 0.1 --same-as 40.1"
  "43.1 44.8 --expect-freq 873.9 --tolerance 0.1")
foreach(fall RANGE 0 9)
  math(EXPR second "45 + ${fall}")
  math(EXPR next "${second} + 1")
  list(APPEND varn_envelope_checks "${second}.92 ${next}.5 --expect-sound"
    "${next}.6 ${next}.85 --expect-silent")
endforeach()
varn_add_rom_audio(envelope_5b ROM envelope_5b.nes FRAMES 3450 CHECKS ${varn_envelope_checks})

# APU noise and then 5B noise, both at a 55.9 kHz bit rate; the output filters smooth them alike,
# so the 5B's (volume 12, 0.861 of the APU square) comes out 2.35 dB over the APU's (volume 15 at
# the APU noise's weight). Then 5B tones at periods 5, 4, 3 (11,186 to 18,643 Hz), 2, 1, 0 (above
# the output's Nyquist limit; period 0 sounds exactly as 1) and 5 again.
varn_add_rom_audio(noise_5b ROM noise_5b.nes FRAMES 1800
  CHECKS "15.1 20.8 --reference-from 8.1 --reference-to 13.8 --expect-db 2.35"
         "22.05 22.9 --expect-freq 11186 --tolerance 0.1"
         "23.05 23.9 --expect-freq 13983 --tolerance 0.1"
         "24.05 24.9 --expect-freq 18643 --tolerance 0.1"
         "26.05 26.9 --expect-sound --same-as 27.05 --db-tolerance 0.01"
         "28.05 28.9 --expect-freq 11186 --tolerance 0.1")
