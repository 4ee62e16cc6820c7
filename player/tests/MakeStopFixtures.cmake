# What the tests of the whole program on SDL's disk output play: six seconds of tone, long
# enough that a stop two seconds in is heard as the end (also a bell that rings on), and a
# second of silence for a phrase. Run with -DOUT=<dir> -DSOX=<sox> -DLAME=<lame>.

include(${CMAKE_CURRENT_LIST_DIR}/AudioFixtureTools.cmake)

tone(music_6s 6 44100 2 -b 128)
silence(silence_1s 1)
