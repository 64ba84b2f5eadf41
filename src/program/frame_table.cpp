// How a statically linked gustlife finds the unwind tables of its code when an exception is thrown:
// through the table of frame descriptors sorted at link time (the PT_GNU_EH_FRAME header that
// --eh-frame-hdr writes), as a dynamically linked program does, instead of through the list of
// frames that the static start-up code registers at run time.
//
// A run that ends with a run-time error (a typo in an answer) throws, and it is the first throw of
// the process: with registered frames libgcc's unwinder would then sort every frame descriptor of
// the program (some 8,000) before it could unwind one frame, three times the cost of the whole
// rest of the run. With no frame registered it asks the C library for the executable's header
// table (_dl_find_object, dl_iterate_phdr), which is already sorted: a binary search per frame.
//
// The static start-up code (crtbeginT.o) calls __register_frame_info at the start and
// __deregister_frame_info at the exit; the link (CMakeLists.txt, gustlife_static_program) sends
// both calls here with --wrap, and these do nothing. The two must go together: libgcc asserts
// that a frame list it is told to forget was registered. Only the statically linked program is
// linked so; nothing else calls these functions.
//
// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming): the names are the
// linker's for the wrapped functions.
extern "C" {

void __wrap___register_frame_info(const void* /*frames*/, void* /*object*/) {}

void* __wrap___deregister_frame_info(const void* /*frames*/) {
  return nullptr;
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)
