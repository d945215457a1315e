// The page program's files: the system calls the programs make on their
// files (and the C library's streams on them), over the names and bytes of
// Module.lorpavinFiles, a Map that page.js fills for each instance before it
// starts. One folder, the root and the working folder; its files are read
// only, and a file opened with O_CREAT where none is made empty. A file the
// page puts in place replaces the name's bytes: a descriptor open on the old
// ones keeps reading those, as after a rename over an open file.
// Descriptors 1 and 2 go to the browser's console, a line a call.
mergeInto(LibraryManager.library, {
    // The names of the open files, for the page's tests.
    $pageFiles__postset: 'Module["lorpavinOpenFiles"] = () => pageFiles.open.filter(Boolean).map((file) => file.name);',
    $pageFiles: {
        // The open descriptors from 3 on: { name, bytes (null for the folder), position }.
        open: [],
        // stdout's and stderr's bytes up to their next line end.
        lines: { 1: [], 2: [] },

        // The file's name in the folder, "" for the folder itself, or a
        // negative errno when the name cannot be one of its files.
        nameOf: function(path) {
            const text = UTF8ToString(path);
            if (text === "") return -{{{ cDefine('ENOENT') }}};
            const parts = text.split("/").filter((part) => part !== "" && part !== "." && part !== "..");
            if (parts.length === 0) return "";
            if (parts.length > 1 || text.endsWith("/")) {
                return Module.lorpavinFiles.has(parts[0]) ? -{{{ cDefine('ENOTDIR') }}} : -{{{ cDefine('ENOENT') }}};
            }
            return parts[0];
        },
        // The bytes of a name (null for the folder), or a negative errno.
        bytesOf: function(path) {
            const name = pageFiles.nameOf(path);
            if (typeof name !== "string") return name;
            if (name === "") return null;
            const bytes = Module.lorpavinFiles.get(name);
            return bytes === undefined ? -{{{ cDefine('ENOENT') }}} : bytes;
        },
        descriptor: function(fd) {
            return fd >= 3 ? pageFiles.open[fd - 3] : undefined;
        },
        writeStatus: function(bytes, buf) {
            HEAPU8.fill(0, buf, buf + {{{ C_STRUCTS.stat.__size__ }}});
            const size = bytes ? bytes.length : 0;
            {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'bytes ? 0x81b6 : 0x41ed', 'i32') }}};
            {{{ makeSetValue('buf', C_STRUCTS.stat.st_nlink, '1', 'i32') }}};
            {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'size', 'i64') }}};
            {{{ makeSetValue('buf', C_STRUCTS.stat.st_blksize, '4096', 'i32') }}};
            {{{ makeSetValue('buf', C_STRUCTS.stat.st_blocks, 'Math.ceil(size / 512)', 'i32') }}};
            return 0;
        },
        // Reads into the iovecs from the descriptor's bytes at `at`; the count.
        readInto: function(file, iov, iovcnt, at) {
            let count = 0;
            for (let i = 0; i < iovcnt; i++) {
                const base = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}} >>> 0;
                const length = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}} >>> 0;
                iov += {{{ C_STRUCTS.iovec.__size__ }}};
                const piece = file.bytes.subarray(Math.min(at + count, file.bytes.length),
                                                  Math.min(at + count + length, file.bytes.length));
                HEAPU8.set(piece, base);
                count += piece.length;
                if (piece.length < length) break;
            }
            return count;
        },
    },

    __syscall_open__deps: ['$pageFiles'],
    __syscall_open: function(path, flags, varargs) {
        const name = pageFiles.nameOf(path);
        if (typeof name !== "string") return name;
        const create = flags & {{{ cDefine('O_CREAT') }}};
        let bytes = name === "" ? null : Module.lorpavinFiles.get(name);
        if (bytes !== undefined && create && (flags & {{{ cDefine('O_EXCL') }}})) return -{{{ cDefine('EEXIST') }}};
        if (bytes === null && create) return -{{{ cDefine('EISDIR') }}};
        if (bytes !== null && (flags & {{{ cDefine('O_DIRECTORY') }}})) return -{{{ cDefine('ENOTDIR') }}};
        if ((flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}} || (flags & {{{ cDefine('O_TRUNC') }}})) {
            return -{{{ cDefine('EROFS') }}};
        }
        if (bytes === undefined) {
            if (!create) return -{{{ cDefine('ENOENT') }}};
            bytes = new Uint8Array(0);
            Module.lorpavinFiles.set(name, bytes);
        }
        let slot = pageFiles.open.indexOf(null);
        if (slot < 0) slot = pageFiles.open.push(null) - 1;
        pageFiles.open[slot] = { name, bytes, position: 0, flags };
        return slot + 3;
    },

    __syscall_stat64__deps: ['$pageFiles'],
    __syscall_stat64: function(path, buf) {
        const bytes = pageFiles.bytesOf(path);
        return typeof bytes === "number" ? bytes : pageFiles.writeStatus(bytes, buf);
    },
    __syscall_lstat64__deps: ['__syscall_stat64'],
    __syscall_lstat64: function(path, buf) {
        return ___syscall_stat64(path, buf);
    },
    // Names are taken from the working folder, the root, whatever dirfd is.
    __syscall_fstatat64__deps: ['$pageFiles', '__syscall_fstat64'],
    __syscall_fstatat64: function(dirfd, path, buf, flags) {
        if (HEAPU8[path] === 0 && (flags & {{{ cDefine('AT_EMPTY_PATH') }}})) return ___syscall_fstat64(dirfd, buf);
        const bytes = pageFiles.bytesOf(path);
        return typeof bytes === "number" ? bytes : pageFiles.writeStatus(bytes, buf);
    },
    __syscall_fstat64__deps: ['$pageFiles'],
    __syscall_fstat64: function(fd, buf) {
        const file = pageFiles.descriptor(fd);
        if (!file) return -{{{ cDefine('EBADF') }}};
        return pageFiles.writeStatus(file.bytes, buf);
    },

    __syscall_fcntl64__deps: ['$pageFiles'],
    __syscall_fcntl64: function(fd, cmd, varargs) {
        const file = pageFiles.descriptor(fd);
        if (!file && fd !== 1 && fd !== 2) return -{{{ cDefine('EBADF') }}};
        switch (cmd) {
            case {{{ cDefine('F_GETFL') }}}:
                return file ? file.flags & ~{{{ cDefine('O_CREAT') | cDefine('O_EXCL') | cDefine('O_TRUNC') }}}
                            : {{{ cDefine('O_WRONLY') }}};
            case {{{ cDefine('F_SETFL') }}}:
            case {{{ cDefine('F_SETFD') }}}:
            case {{{ cDefine('F_GETFD') }}}:
                return 0;
            default:
                return -{{{ cDefine('EINVAL') }}};
        }
    },

    // stdout and stderr are the console, a terminal of 80 x 24.
    __syscall_ioctl__deps: ['$pageFiles'],
    __syscall_ioctl: function(fd, op, varargs) {
        if (fd !== 1 && fd !== 2) return pageFiles.descriptor(fd) ? -{{{ cDefine('ENOTTY') }}} : -{{{ cDefine('EBADF') }}};
        if (op !== {{{ cDefine('TIOCGWINSZ') }}}) return -{{{ cDefine('EINVAL') }}};
        const size = {{{ makeGetValue('varargs', 0, 'i32') }}};
        if (size) {
            {{{ makeSetValue('size', 0, '24', 'i16') }}};
            {{{ makeSetValue('size', 2, '80', 'i16') }}};
        }
        return 0;
    },

    fd_close__deps: ['$pageFiles'],
    fd_close: function(fd) {
        if (!pageFiles.descriptor(fd)) return fd === 1 || fd === 2 ? 0 : {{{ cDefine('EBADF') }}};
        pageFiles.open[fd - 3] = null;
        return 0;
    },

    fd_read__deps: ['$pageFiles'],
    fd_read: function(fd, iov, iovcnt, pnum) {
        const file = pageFiles.descriptor(fd);
        if (!file) return {{{ cDefine('EBADF') }}};
        if (!file.bytes) return {{{ cDefine('EISDIR') }}};
        const count = pageFiles.readInto(file, iov, iovcnt, file.position);
        file.position += count;
        {{{ makeSetValue('pnum', 0, 'count', 'i32') }}};
        return 0;
    },

    fd_pread__deps: ['$pageFiles'],
    fd_pread: function(fd, iov, iovcnt, {{{ defineI64Param('offset') }}}, pnum) {
        const file = pageFiles.descriptor(fd);
        if (!file) return {{{ cDefine('EBADF') }}};
        if (!file.bytes) return {{{ cDefine('EISDIR') }}};
        if (offset_high < 0) return {{{ cDefine('EINVAL') }}};
        const at = offset_high * 0x100000000 + (offset_low >>> 0);
        const count = pageFiles.readInto(file, iov, iovcnt, at);
        {{{ makeSetValue('pnum', 0, 'count', 'i32') }}};
        return 0;
    },

    fd_seek__deps: ['$pageFiles'],
    fd_seek: function(fd, {{{ defineI64Param('offset') }}}, whence, newOffset) {
        const file = pageFiles.descriptor(fd);
        if (!file) return fd === 1 || fd === 2 ? {{{ cDefine('ESPIPE') }}} : {{{ cDefine('EBADF') }}};
        const offset = offset_high * 0x100000000 + (offset_low >>> 0);
        const from = whence === {{{ cDefine('SEEK_SET') }}} ? 0
                   : whence === {{{ cDefine('SEEK_CUR') }}} ? file.position
                   : whence === {{{ cDefine('SEEK_END') }}} ? (file.bytes ? file.bytes.length : 0) : NaN;
        const position = from + offset;
        if (!(position >= 0)) return {{{ cDefine('EINVAL') }}};
        if (position >= 0x20000000000000) return {{{ cDefine('EOVERFLOW') }}};
        file.position = position;
        {{{ makeSetValue('newOffset', 0, 'position', 'i64') }}};
        return 0;
    },

    fd_write__deps: ['$pageFiles'],
    fd_write: function(fd, iov, iovcnt, pnum) {
        if (fd !== 1 && fd !== 2) return {{{ cDefine('EBADF') }}};
        const line = pageFiles.lines[fd];
        let count = 0;
        for (let i = 0; i < iovcnt; i++) {
            const base = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}} >>> 0;
            const length = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}} >>> 0;
            iov += {{{ C_STRUCTS.iovec.__size__ }}};
            for (let j = 0; j < length; j++) {
                const byte = HEAPU8[base + j];
                if (byte !== 10) {
                    line.push(byte);
                    continue;
                }
                (fd === 1 ? console.log : console.error)(new TextDecoder().decode(new Uint8Array(line)));
                line.length = 0;
            }
            count += length;
        }
        {{{ makeSetValue('pnum', 0, 'count', 'i32') }}};
        return 0;
    },
});
