# An NSF music file of our own, assembled at build time (programs.cmake's functions): each song
# chosen with --track plays what the program gives it, through the bank it switched in, and the
# play routine runs at the header's rate.
function(varn_add_nsf_tracks_test)
  varn_skip_without_cc65("audio:nsf_tracks")
  varn_assemble_program(nsf_tracks SOURCE nsf_tracks.s CONFIG nsf.cfg)
  set(script "set -e")
  foreach(entry "1|440.40" "2|220.20" "3|200.00")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 track)
    list(GET parts 1 pitch)
    set(wav ${varn_programs_out}/nsf_tracks_${track}.wav)
    string(APPEND script "; $<TARGET_FILE:varn-headless> --track ${track} --frames 60 --audio ${wav} ${nsf_tracks_image} >/dev/null")
    string(APPEND script "; $<TARGET_FILE:audio_probe> ${wav} --from 0.2 --to 0.9 --expect-freq ${pitch} --tolerance 0.1")
  endforeach()
  # A song the file does not have is refused.
  string(APPEND script "; ! $<TARGET_FILE:varn-headless> --track 4 --frames 1 ${nsf_tracks_image}")
  add_test(NAME "audio:nsf_tracks" COMMAND sh -c "${script}")
  set_tests_properties("audio:nsf_tracks" PROPERTIES TIMEOUT 120)
endfunction()
varn_add_nsf_tracks_test()
