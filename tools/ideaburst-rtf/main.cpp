// ideaburst-rtf INPUT OUTPUT
//
// Converts a document between RTF, plain text and HTML with the editor's own
// reader and writer.  Formats go by extension:
//   input   .txt  plain text (UTF-8, or Windows-1252 when not valid UTF-8)
//           other RTF; a file that does not start with "{\rtf" is read as plain text
//   output  .rtf  RTF
//           .txt  UTF-8 text, LF line ends, one line per paragraph; a list item
//                 starts with its label ("•" or "1.") and a blank; pictures
//                 leave no character
//           .html/.htm  HTML written by the reader's HTML sink (rtf_html.h);
//                 its pictures go beside it in a folder named after the
//                 output ("doc.html": "doc_files/", PNG, JPEG or BMP files)
//                 that the <img> elements point to
// Exit status: 0 done, 1 unreadable input or unwritable output (message on
// standard error), 2 usage error.  A file name whose bytes are not UTF-8
// text is refused (status 1): Qt would replace those bytes, and the tool
// would read or write another file than the one named.
//
// This program loads no Qt library: text and HTML output are read by the
// editor's RTF reader, which is plain C++, into its text or HTML sink, with
// no QTextDocument, and written by the Qt-free core of the atomic writer, so
// a small conversion costs little more than starting a process.  RTF
// output needs QtGui; for those the program becomes
// ideaburst-rtf-document (exec, same arguments), which is installed beside
// it or in the program's libexec folder.  The messages and the names it
// accepts are those of the Qt code it replaces (QFile, QFileInfo), word
// for word, since the helper says the same things.

#include "input_limits.h"
#include "plain_messages.h"
#include "base/atomic_file_core.h"
#include "base/helper_program.h"
#include "editor/rtf/reading/rtf_html.h"
#include "editor/rtf/reading/rtf_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Becomes the document converter with the same arguments; returns only
// when none could be started, with the status to exit with.
int runDocumentConverter(char **argv)
{
    static const char kName[] = "ideaburst-rtf-document";
    const int error =
        helperprogram::become(kName, IB_TOOL_LIBEXEC_DIR, argv, helperprogram::FirstArgument::HelperPath);
    printError(std::string("ideaburst-rtf: cannot start ") + kName + ": " + std::strerror(error));
    return 1;
}

// The file name part of `name`: after its last slash.
std::string_view fileNameOf(std::string_view name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// True when the file name part of `name` ends in "." and `suffix` (lower
// case) in any case, as QFileInfo(name).suffix() compares: "a.TXT" and
// ".txt" name text files, "x.txt/" and "dir.txt/x" do not.  Non-ASCII text
// has no letter whose lower case is an ASCII one, so bytes suffice.
bool hasSuffix(std::string_view name, std::string_view suffix)
{
    const std::string_view file = fileNameOf(name);
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || file.size() - dot - 1 != suffix.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < suffix.size(); ++i)
        if (lower(file[dot + 1 + i]) != suffix[i])
            return false;
    return true;
}

bool namesTextFile(std::string_view name) { return hasSuffix(name, "txt"); }
bool namesHtmlFile(std::string_view name) { return hasSuffix(name, "html") || hasSuffix(name, "htm"); }

// The pictures of an HTML page go into the folder beside it named after it
// ("doc.html": "doc_files", as QFileInfo::completeBaseName names it), made
// with the first picture; the page links to them by a name relative to
// itself.  The folder is swept of what killed saves left there once, not
// once a picture: a sweep reads the whole folder.
class PictureFolder : public rtf::PictureFiles
{
public:
    explicit PictureFolder(const std::string &output)
    {
        const std::string absolute = atomicfile::absoluteName(output);
        const size_t slash = absolute.rfind('/');
        const std::string_view file = fileNameOf(absolute);
        const std::string name = std::string(file.substr(0, std::min(file.size(), file.rfind('.')))) + "_files";
        m_folder = (slash == 0 ? std::string() : absolute.substr(0, slash)) + '/' + name;
        m_linkBase = rtf::percentEncoded(name) + '/';
    }

    std::string save(std::string_view bytes, std::string_view extension, std::string *error) override
    {
        if (m_count == 0) {
            if (!atomicfile::makeFolders(m_folder)) {
                *error = "cannot make the folder \"" + m_folder + '"';
                return std::string();
            }
            atomicfile::sweepLeftovers(m_folder);
        }
        const std::string file = "picture-" + std::to_string(m_count + 1) + '.' + std::string(extension);
        const std::string path = m_folder + '/' + file;
        if (const std::string why = atomicfile::writeNative(path, bytes, atomicfile::Durability::Reserved,
                                                            atomicfile::ReadOnlyTarget::Refuse,
                                                            atomicfile::Leftovers::AlreadySwept);
            !why.empty()) {
            *error = "cannot write \"" + path + "\": " + why;
            return std::string();
        }
        ++m_count;
        return m_linkBase + file;
    }

private:
    std::string m_folder;
    std::string m_linkBase;
    int m_count = 0;
};

// What QFile::errorString() says for a failed open or read: Qt's own words
// for four errors, the system's for the rest.
std::string fileErrorText(int error)
{
    switch (error) {
    case EACCES:
        return "Permission denied";
    case EMFILE:
        return "Too many open files";
    case ENOENT:
        return "No such file or directory";
    case ENOSPC:
        return "No space left on device";
    default:
        return std::strerror(error);
    }
}

// The input file's bytes; an empty string or the error message (the
// editor's words, as docio::load gives them).  Only a regular file of at
// most kMaxInputBytes is read (input_limits.h), up to its size.
std::string readInput(const std::string &path, std::string *data)
{
    const auto failed = [&](const char *what, const std::string &why) {
        return std::string(what) + " \"" + path + "\": " + why;
    };
    if (path.empty())
        return failed("Cannot open", "No file name specified");
    int fd;
    do
        // Without waiting: a pipe with no writer is refused below, not
        // waited for.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed("Cannot open", fileErrorText(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed("Cannot open", fileErrorText(error));
    }
    if (const std::string problem = inputProblem(path, st); !problem.empty()) {
        ::close(fd);
        return problem;
    }
    const size_t size = size_t(std::max<off_t>(st.st_size, 0));
    const size_t limit = size > 0 ? size : size_t(kMaxInputBytes); // /proc and the like give no size
    data->clear();
    data->reserve(size);
    char buffer[65536];
    while (data->size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - data->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failed("Cannot read", fileErrorText(error));
        }
        if (n == 0)
            break;
        data->append(buffer, size_t(n));
    }
    ::close(fd);
    return std::string();
}

} // namespace

int main(int argc, char **argv)
{
    // Text and HTML output from exactly two names is done here.  Anything else, usage
    // errors among it, goes to the document converter, which reads its
    // arguments as a Qt application does (a Qt option among them is taken
    // out before the names are counted).
    bool textOnly = argc == 3 && (namesTextFile(argv[2]) || namesHtmlFile(argv[2]));
    for (int i = 1; i < argc && textOnly; ++i)
        if (std::strstr(argv[i], "qmljsdebugger"))
            textOnly = false;
    if (!textOnly)
        return runDocumentConverter(argv);

    const std::string input(argv[1]);
    const std::string output(argv[2]);
    for (const std::string &name : {input, output}) {
        if (const std::string problem = atomicfile::nativeNameProblem(name); !problem.empty()) {
            printError("ideaburst-rtf: cannot use \"" + shownName(name) + "\": " + problem);
            return 1;
        }
    }

    std::string source;
    if (const std::string error = readInput(input, &source); !error.empty()) {
        printError("ideaburst-rtf: " + error);
        return 1;
    }
    // As the editor opens it: a .txt name is plain text whatever it holds.
    std::string data;
    if (namesHtmlFile(output)) {
        PictureFolder pictures(output);
        rtf::HtmlProblem problem;
        data = namesTextFile(input) ? rtf::htmlOfPlainText(source) : rtf::htmlOfRtf(source, pictures, &problem);
        if (!problem.pictureError.empty()) {
            printError("ideaburst-rtf: " + problem.pictureError);
            return 1;
        }
        if (problem.tooManyParagraphs) {
            // As the editor refuses to open it.
            printError("ideaburst-rtf: Cannot open \"" + input + "\": " + rtf::kTooManyParagraphs);
            return 1;
        }
    } else {
        data = namesTextFile(input) ? rtf::utf8TextOfPlainText(source) : rtf::utf8TextOfRtf(source);
    }

    if (const std::string why = atomicfile::writeNative(output, data, atomicfile::Durability::Reserved);
        !why.empty()) {
        printError("ideaburst-rtf: cannot write \"" + output + "\": " + why);
        return 1;
    }
    return 0;
}
