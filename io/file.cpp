// The filesystem module: file streams and the file and directory commands.
// Handles that guard memory (CloseFile, NextFile) are checked in every mode;
// FilePos and SeekFile give -1 for a handle that is not an open file.
#include "io/file.h"

#include <cstring>
#include <vector>

#include "core/path.h"
#include "core/registry.h"
#include "gx/filesystem.h"
#include "gx/gxruntime.h"
#include "io/modules.h"

namespace vantor {

FileStream* FileStream::open(const std::string& path, const char* mode) {
    FILE* f = std::fopen(translatePath(path).c_str(), mode);
    if (!f) return nullptr;
    // Only modes starting with r make a readable stream. A "wb" stream therefore answers 0 to read
    // and avail, end of file to eof, and false to readLine.
    return Arena::get().create<FileStream>(f, mode[0] == 'r');
}

// fclose also flushes any bytes still in the write buffer.
FileStream::~FileStream() {
    if (file_) std::fclose(file_);
}

int FileStream::read(char* buffer, int n) {
    if (n <= 0 || !readable_) return 0;
    // The result is the number of bytes read. It is below n at end of file.
    return static_cast<int>(fread_unlocked(buffer, 1, static_cast<size_t>(n), file_));
}

int FileStream::write(const char* buffer, int n) {
    if (n <= 0) return 0;
    return static_cast<int>(fwrite_unlocked(buffer, 1, static_cast<size_t>(n), file_));
}

// Bytes read ahead into the stdio buffer and not yet consumed.
int FileStream::avail() {
    if (!readable_) return 0;
    // The stream's buffer fields are read directly. Example: after a 100-byte file is buffered and
    // 10 bytes are read, this gives 90.
    return static_cast<int>(file_->_IO_read_end - file_->_IO_read_ptr);
}

int FileStream::eof() {
    if (!readable_) return 1;
    if (avail() > 0) return 0;
    // One byte is taken and pushed back to find out whether more input follows, without consuming
    // it.
    int c = getc_unlocked(file_);
    if (c == EOF) {
        // Clearing the end-of-file flag lets later reads work again after a seek or after the file
        // grows.
        std::clearerr(file_);
        return 1;
    }
    std::ungetc(c, file_);
    return 0;
}

// Scans the read-ahead buffer for the line feed instead of reading byte by byte.
bool FileStream::readLine(std::string& line) {
    if (!readable_) return false;
    bool any = false;
    while (true) {
        // An empty buffer is refilled by getc, which consumes one byte. That byte is handled here,
        // and the next pass scans the refilled buffer.
        if (file_->_IO_read_ptr >= file_->_IO_read_end) {
            int c = getc_unlocked(file_);
            if (c == EOF) {
                std::clearerr(file_);
                // Returns false only when end of file comes before any byte. A last line with no
                // line feed still returns true.
                return any;
            }
            any = true;
            if (c == '\n') return true;
            // Carriage returns are dropped wherever they appear, not only before the line feed.
            if (c != '\r') line += static_cast<char>(c);
            continue;
        }
        char* start = file_->_IO_read_ptr;
        char* end = file_->_IO_read_end;
        char* nl = static_cast<char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        char* stop = nl ? nl : end;
        any = true;
        for (char* p = start; p < stop;) {
            // Each carriage return splits the run. Example: a buffer "ab\r\ncd" appends "ab",
            // leaves the read pointer on "c" and returns true.
            char* cr = static_cast<char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
            char* piece = cr ? cr : stop;
            line.append(p, static_cast<size_t>(piece - p));
            p = cr ? cr + 1 : stop;
        }
        // The buffer pointer is advanced by hand past the consumed bytes and the line feed,
        // exactly as if they had been read one by one.
        file_->_IO_read_ptr = nl ? nl + 1 : end;
        if (nl) return true;
    }
}

int FileStream::pos() {
    long p = std::ftell(file_);
    // A failing ftell gives -1, the same answer the command gives for a bad handle.
    return p < 0 ? -1 : static_cast<int>(p);
}

int FileStream::seek(int pos) {
    // A position the stream cannot seek to, such as a negative one, gives -1. Otherwise the new
    // position is read back.
    if (std::fseek(file_, pos, SEEK_SET) != 0) return -1;
    return this->pos();
}

namespace {

struct FileSystemModule {
    // Set by filesystem_create and null without a runtime. The directory and file commands rely on
    // it being set.
    gxFileSystem* fs = nullptr;
    HandleSet<FileStream> files{"File does not exist"};
};

FileSystemModule& fileSystemModule() {
    static FileSystemModule module;
    return module;
}


int openWith(const std::string& name, const char* mode) {
    FileStream* f = FileStream::open(name, mode);
    // 0 is the failed-open answer, for instance ReadFile or OpenFile on a missing file.
    if (!f) return 0;
    return static_cast<int>(fileSystemModule().files.toHandle(f));
}

// "r+b" reads and writes an existing file without truncating it. WriteFile's "wb" creates the file
// or empties it.
int OpenFile(const std::string& name) { return openWith(name, "r+b"); }
int ReadFile(const std::string& name) { return openWith(name, "rb"); }
int WriteFile(const std::string& name) { return openWith(name, "wb"); }

void CloseFile(int handle) {
    // The checked lookup is used because a dead handle would otherwise reach destroy.
    FileStream* f = fileSystemModule().files.fromHandle(static_cast<uint32_t>(handle));
    fileSystemModule().files.remove(f);
    Arena::get().destroy(f);
}

int FilePos(int handle) {
    FileStream* f = fileSystemModule().files.find(static_cast<uint32_t>(handle));
    return f ? f->pos() : -1;
}

int SeekFile(int handle, int pos) {
    FileStream* f = fileSystemModule().files.find(static_cast<uint32_t>(handle));
    return f ? f->seek(pos) : -1;
}

int ReadDir(const std::string& name) { return static_cast<int>(Arena::addr(fileSystemModule().fs->openDir(name))); }

void CloseDir(int handle) {
    gxFileSystem* fs = fileSystemModule().fs;
    // A handle that is not an open directory gives null, so closing it does nothing.
    if (gxDir* d = fs->verifyDir(static_cast<uint32_t>(handle))) fs->closeDir(d);
}

std::string NextFile(int handle) {
    gxFileSystem* fs = fileSystemModule().fs;
    // The checked lookup is used because a bad handle would otherwise be used as a directory.
    return fs->getNextFile(fs->dirFromHandle(static_cast<uint32_t>(handle)));
}

std::string CurrentDir() { return fileSystemModule().fs->currentDir(); }
void ChangeDir(const std::string& dir) { fileSystemModule().fs->setCurrentDir(dir); }
void CreateDir(const std::string& dir) { fileSystemModule().fs->createDir(dir); }
void DeleteDir(const std::string& dir) { fileSystemModule().fs->deleteDir(dir); }
int FileSize(const std::string& file) { return fileSystemModule().fs->fileSize(file); }
int FileType(const std::string& file) { return fileSystemModule().fs->fileType(file); }
void CopyFile(const std::string& from, const std::string& to) { fileSystemModule().fs->copyFile(from, to); }
void DeleteFile(const std::string& file) { fileSystemModule().fs->deleteFile(file); }

}  // namespace

void filesystem_link() {
    registerCommand("%OpenFile$filename", &OpenFile);
    registerCommand("%ReadFile$filename", &ReadFile);
    registerCommand("%WriteFile$filename", &WriteFile);
    registerCommand("CloseFile%file_stream", &CloseFile);
    registerCommand("%FilePos%file_stream", &FilePos);
    registerCommand("%SeekFile%file_stream%pos", &SeekFile);
    registerCommand("%ReadDir$dirname", &ReadDir);
    registerCommand("CloseDir%dir", &CloseDir);
    registerCommand("$NextFile%dir", &NextFile);
    registerCommand("$CurrentDir", &CurrentDir);
    registerCommand("ChangeDir$dir", &ChangeDir);
    registerCommand("CreateDir$dir", &CreateDir);
    registerCommand("DeleteDir$dir", &DeleteDir);
    registerCommand("%FileSize$file", &FileSize);
    registerCommand("%FileType$file", &FileType);
    registerCommand("CopyFile$file$to", &CopyFile);
    registerCommand("DeleteFile$file", &DeleteFile);
}

bool filesystem_create() {
    FileSystemModule& m = fileSystemModule();
    gxRuntime* rt = gxRuntime::current();
    // Without a runtime there is no file system, and creation reports failure.
    m.fs = rt ? rt->openFileSystem() : nullptr;
    return m.fs != nullptr;
}

void filesystem_destroy() {
    FileSystemModule& m = fileSystemModule();
    // Streams still open at the end are closed, which flushes them, before the file system they
    // came from is handed back.
    std::vector<FileStream*> open(m.files.live().begin(), m.files.live().end());
    for (FileStream* f : open) {
        m.files.remove(f);
        Arena::get().destroy(f);
    }
    if (gxRuntime* rt = gxRuntime::current()) rt->closeFileSystem(m.fs);
    m.fs = nullptr;
}

}  // namespace vantor
