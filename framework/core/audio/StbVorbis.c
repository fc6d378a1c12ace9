// Debian's stb_vorbis header carries the decoder itself; it is compiled here, once, so the
// sanitizers and the fuzzer see into it. Everything else includes it header-only.
#include <stb/stb_vorbis.h>
