// kansu-render.js's changes to emscripten's file system over node (NODERAWFS), which writes to
// the machine's files directly.
mergeInto(LibraryManager.library, {
  // fsync reaches the disk: emscripten's own fsync does nothing for the machine's files, so a
  // picture would be renamed over its target before its bytes were safe.
  fd_sync__deps: ['$FS', '$ERRNO_CODES'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    try {
      fs.fsyncSync(stream.nfd);
    } catch (e) {
      if (e.code && ERRNO_CODES[e.code]) return ERRNO_CODES[e.code];
      throw e;
    }
    return 0;
  },
});
