// A library opened at run time whose thread-local block is handed out by __tls_get_addr, the way
// the GL driver's are: each thread that touches it gets its own block from malloc.
thread_local char gBlock[40];

extern "C" char* TouchBlock() {
  gBlock[0] = 1;
  return gBlock;
}
