/*
 * Runs the program once, from the input code to the exit status. run_on_initial_state finds and
 * reads the input file, lets database_prepass put representation blocks in place of request lines,
 * writes the changed lines back, and hands the same lines to analyse. There read_sym fills the
 * shared state of symmetry_var, and the sites are then worked through one after another by stages
 * that pass their results on in that state. Errors travel in err_symtrove and its message rather
 * than in return values alone, so a step has to be followed by a test of that flag before the next
 * one starts. The output units are shared too, and must be set before anything is written through
 * them.
 */
#include "symtrove/program/program_driver.hpp"

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/basis_functions.hpp"
#include "symtrove/program/decomposition.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/run_files.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/vector_representations.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_listing.hpp"
#include "symtrove/representations/pir_lookup.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace mod_symtrove {

namespace fs = std::filesystem;
namespace zsu = zorb_string_utilities;

namespace {

constexpr std::string_view full_group_key = "FULL_GROUP_IR";
constexpr std::string_view extended_key = "EXTENDED_LITTLE_GROUP";
constexpr std::size_t symbol_width = 20;  // a space-group symbol as the database takes it

// The first blank-separated word of the line, upper-cased, and what follows it.
struct Key_Line {
    std::string key;
    std::string rest;
};

// Letter case and indentation don't matter to the key, while the rest keeps its case and the blank
// that ends the key: "  spgr P n m a" gives "SPGR" and " P n m a". A blank line gives two empty
// strings, which match no keyword.
Key_Line key_of(std::string_view line) {
    const std::string text = with_controls_as_blanks(line);
    const std::string_view adjusted = zsu::without_leading_blanks(text);
    // find gives npos for a line of one word; the minimum turns that into the length, so the whole
    // word becomes the key and the rest is empty.
    const std::size_t blank = std::min(adjusted.find(' '), adjusted.size());
    return {zsu::u_case(adjusted.substr(0, blank)), std::string(adjusted.substr(blank))};
}

std::string left_adjusted(std::string_view line) {
    return std::string(zsu::trimmed(zsu::without_leading_blanks(line)));
}

// The symbol of the last SPGR line and k of the last KVEC line; false with
// err_symtrove when a KVEC line holds no three numbers.
bool read_group_and_k(const std::vector<std::string>& lines, std::string& spaceg) {
    for (const std::string& text : lines) {
        const std::string line = with_controls_as_blanks(text);
        const Key_Line kl = key_of(line);
        if (kl.key == "SPGR") {
            const std::string adjusted(zsu::without_leading_blanks(line));
            // The first 4 characters are the keyword itself. The cut to symbol_width comes before
            // the adjustment, so blanks between the keyword and the symbol use up part of the 20
            // characters.
            spaceg =
                left_adjusted(zsu::cut_to(adjusted.substr(std::min<std::size_t>(4, adjusted.size())), symbol_width));
        } else if (kl.key == "KVEC") {
            const std::optional<std::vector<float>> k = read_free_reals(kl.rest, 3);
            if (!k) {
                set_err_symtrove(" => Error reading the KVEC line: " + std::string(zsu::trimmed(line)));
                return false;
            }
            if (!within_coordinate_limit(*k, left_adjusted(line))) return false;
            // Reached only by a vector that was read and passed the coordinate limit; a KVEC line
            // that fails leaves the earlier value of vk in place.
            symmetry_var::vk = {(*k)[0], (*k)[1], (*k)[2]};
        }
    }
    return true;
}

// The warning is given twice: to the terminal, and into the block as lines starting with "!". As
// the block takes the place of the request line, the warning and the database's list end up in the
// input file, where the user can pick a listed k.
void write_database_failure(std::ostream& block, std::string_view spaceg) {
    terminal() << " => Warning! The writing of the Irreps from the database PIR_data  has failed! \n"
               << "    The space group should be in standard setting and the possible k-vectors are listed"
                  " in the generated *.smb file\n";
    block << "! Warning! The writing of the Irreps from the database PIR_data failed! \n"
          << "! The space group should be in standard setting and the possible k-vectors are listed below\n";
    pir_data_module::get_irreps_pir_database(spaceg, block);
}

// The lines that replace a request line; nullopt with err_symtrove when the
// database itself cannot be read.
std::optional<std::vector<std::string>> requested_block(std::string_view key, std::string_view directory,
                                                        std::string_view spaceg) {
    // These flags are shared state and outlast this step: the later test of the multiplication law
    // reads them to decide whether a translation's matrix follows from k alone or has to be taken
    // from the products of the block.
    if (key == full_group_key) karep_proc::full_irreps = true;
    if (key == extended_key) karep_proc::extended_little_group = true;
    std::ostringstream block;
    const bool extended = !karep_proc::full_irreps;
    if (!pir_data_module::pir_database(block, directory, spaceg, symmetry_var::vk, extended)) {
        // Two failures are told apart here. With data_read false the table itself could not be
        // read, and the run has to stop. With data_read true the table is there but gave no block
        // for this group and k, so the warning becomes the block and the prepass goes on.
        if (!pir_data_module::data_read) {
            set_err_symtrove(" => " + pir_data_module::err_pir_mess);
            return std::nullopt;
        }
        write_database_failure(block, spaceg);
    }
    return split_lines(block.str()).lines;
}

void write_banner(std::ostream& out) {
    const std::string frame = "   ++++++++++++++++++++++++++++++++++++++++++++++++++++";
    out << " \n \n\n"
        << frame << "\n   \n"
        << fmt::format("   +++{:^46}+++\n", "(Symtrove developers - Velmor)") << frame << "\n\n \n";
}

// An argument that is blank counts as none and leads to the prompt. An empty result has two
// meanings: with err_symtrove set the input ended, otherwise the user typed nothing but blanks or
// a comment, which find_input_file then refuses.
std::string input_code(std::span<const std::string> args, std::istream& in, std::ostream& out) {
    std::string typed = args.empty() ? std::string() : args.front();
    if (zsu::trimmed(typed).empty()) {
        out << " => Code of the Input file (XX for XX.opr or XX.smb): \n";
        if (!std::getline(in, typed)) {
            set_err_symtrove(" => No code of the input file given: end of the standard input");
            return {};
        }
    }
    // The cut at "!" comes before the trimming, so that blanks in front of the comment go as well:
    // " mno.smb ! test" gives "mno.smb".
    return std::string(zsu::trimmed(zsu::without_leading_blanks(cut_code(typed))));
}

std::optional<Input_Text> read_input_text(const Input_File& input, std::ostream& out) {
    const std::optional<std::string> text = file_content(input.filinp);
    // find_input_file has already seen a regular file of this name, so a failure here usually
    // means that it exists but can't be read, for want of permission for example.
    if (!text) {
        out << "  IER: " << errno << '\n';
        set_err_symtrove(" => Error opening the input file of code: " + input.code);
        return std::nullopt;
    }
    return split_lines(*text);
}

void write_both(std::ostream& out, std::string_view message) {
    out << message << '\n';
    listing() << message << '\n';
}

// The analysis of every site in turn; false when a stage stopped the run.
bool analyse_sites() {
    // The tolerance is a global of the mathematics library. The loop below leaves by break and not
    // by return, so that the default is put back on every path, also after an error.
    zorb_math_general::set_epsg_sp(0.002f);
    for (int i = 0; i < symmetry_var::nsites && !err_symtrove; ++i) {
        // The order is fixed: decomp takes no site number and works on the shared state, so it has
        // to follow trans for the same site, and the projection comes after both. An error in
        // projection_operators is caught by the loop condition, or by the return value after the
        // last site.
        trans(i);
        if (err_symtrove) break;
        decomp();
        if (err_symtrove) break;
        if (symmetry_var::long_output) write_explanatory_text(i);
        projection_operators(i);
    }
    zorb_math_general::set_epsg_default();
    return !err_symtrove;
}

// Each component takes 8 characters with 5 decimals, so k = (0.5, 0, 0) reads " 0.50000, 0.00000,
// 0.00000".
std::string k_text() {
    const symmetry_var::Vec3<float>& k = symmetry_var::vk;
    return zsu::fixed_field(k[0], 8, 5) + "," + zsu::fixed_field(k[1], 8, 5) + "," + zsu::fixed_field(k[2], 8, 5);
}

// How the moments follow from the coefficients for the k of the run.
void write_k_relation(std::ostream& out) {
    const symmetry_var::Vec3<float>& k = symmetry_var::vk;
    if (!symmetry_var::bz) {
        out << "       We consider only the propagation vector pair (k,-k) with k = (" << k_text() << ")\n";
        return;
    }
    out << "       In the present case k = (" << k_text() << ") is equivalent to -k and all Sk(j) should be real\n";
    // The squared length is compared, so a k shorter than about 0.032 counts as zero. This case
    // must come before the next one, whose sign factor would be 1 in every cell for k = 0.
    if (k[0] * k[0] + k[1] * k[1] + k[2] * k[2] < 0.001f) {
        out << "       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  \n";
        return;
    }
    // n(c) = 2 k(c) in a field of one character: -1 shows as "*".
    const auto n = [&](std::size_t c) {
        return zsu::integer_field(zorb_math_general::nint(2.0 * static_cast<double>(k[c])), 1);
    };
    // For k equivalent to -k each 2k(c) is a whole number, so exp(-2 pi i k.R) is (-1) to the
    // power 2k.R. With k = (0.5, 0, 0) the exponents are 1, 0, 0 and the moment changes sign from
    // one cell to the next along a.
    out << "       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  m(L,j) ="
        << fmt::format(" Sk(j)(-1)^{{{} L1 + {} L2 + {} L3 }}\n", n(0), n(1), n(2));
}

// The units point at the run's streams only while it lasts.
struct Units_Of_Run {
    // Only the terminal is known at the start; analyse adds the two files once they are open. The
    // destructor clears all three on whichever return is taken, so that no pointer to a stream
    // that is gone stays in the shared state for a later run.
    explicit Units_Of_Run(std::ostream& out) { set_units(nullptr, nullptr, &out); }
    ~Units_Of_Run() { set_units(nullptr, nullptr, nullptr); }
    Units_Of_Run(const Units_Of_Run&) = delete;
    Units_Of_Run& operator=(const Units_Of_Run&) = delete;
};

// Prints the message that is already held, so it is meant for use after a step has set
// err_symtrove.
int failed(std::ostream& out) {
    out << err_symtrove_mess << '\n';
    return 1;
}

// Steps of the run after the input file has been read and prepared.
int analyse(const Input_File& input, const std::vector<std::string>& lines, std::ostream& out) {
    const std::string filout = input.code + ".stv";
    std::array<Output_File, 2> outputs{Output_File{filout}, Output_File{input.code + ".tvk"}};
    if (!open_outputs(outputs, input.filinp)) return failed(out);
    Output_File& stv = outputs[0];
    Output_File& tvk = outputs[1];
    // Has to come before read_sym and write_both, since code further on reaches its streams
    // through the units and not through parameters.
    set_units(&stv.unit, &tvk.unit, &out);
    write_block_file_header(tvk.unit);
    read_sym(lines);
    if (err_symtrove) return failed(out);
    // An input without KVEC asks for no representations, so the run ends here with status 0. Too
    // many atoms is a request that can't be met and gives 1, while a missing ATOM only skips the
    // site analysis and still goes on to the normal end.
    if (!symmetry_var::kvec_read) {
        write_both(out, " => Calculation of IRreps omitted ... no KVEC keyword given! ");
        return 0;
    }
    if (symmetry_var::too_many) {
        write_both(out, " => Calculation of basis functions omitted ... too many atoms given! ");
        return 1;
    }
    if (!symmetry_var::atom_read)
        write_both(out, " => Calculation of basis functions omitted ... no ATOM keywords given! ");
    else if (!analyse_sites())
        return failed(out);
    // Buffered text may reach the disk only on closing, so a full disk can show up this late. The
    // streams are therefore tested after both are closed, and before the normal end is announced.
    stv.close();
    tvk.close();
    if (!stv.unit || !tvk.unit) {
        set_err_symtrove(" => Error writing the output files of code: " + input.code);
        return failed(out);
    }
    out << " => Normal End ... Results in file: " << filout << '\n';
    return 0;
}

}  // namespace

Input_Text split_lines(std::string_view text) {
    Input_Text result;
    bool end_seen = false;
    std::size_t start = 0;
    // Text that ends in a line end gives no extra empty line, because start then equals the size:
    // "a\r\nb\r\n" gives "a" and "b". Empty lines in between are kept, and an empty text gives no
    // lines.
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        result.lines.emplace_back(text.substr(start, end - start));
        if (end == text.size()) break;
        // compare shortens its range at the end of the text, so a carriage return as the last
        // character is compared alone, differs from the pair and counts as a line end of length 1.
        const std::size_t length = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        // Only the first line end is kept. A file with mixed line ends gets this one throughout if
        // it is written back.
        if (!end_seen) result.line_end = std::string(text.substr(end, length));
        end_seen = true;
        start = end + length;
    }
    return result;
}

std::string cut_code(std::string_view typed) { return std::string(typed.substr(0, typed.find('!'))); }

std::optional<Input_File> find_input_file(std::string_view code) {
    Input_File input{std::string(code), std::string(code)};
    // Only a point of the file name marks an extension, not one of a directory.
    const std::size_t name_start = code.rfind('/') == std::string_view::npos ? 0 : code.rfind('/') + 1;
    // The first point after the last slash decides: "data.d/mno.v2.smb" is read as typed and has
    // the code "data.d/mno". The directory stays in the code, so the outputs go beside the input.
    const std::size_t point = code.find('.', name_start);
    if (point != std::string_view::npos) {
        input.code = std::string(code.substr(0, point));
    } else {
        input.filinp = input.code + ".qvl";
        if (!is_regular_file(input.filinp)) input.filinp = input.code + ".smb";
    }
    // A name such as ".smb" leaves an empty code, which could not name the outputs, and is refused
    // even if the file exists.
    if (input.code.empty() || !is_regular_file(input.filinp)) return std::nullopt;
    return input;
}

bool is_request_line(std::string_view line) {
    const Key_Line kl = key_of(line);
    return (kl.key == full_group_key || kl.key == extended_key) && zsu::trimmed(kl.rest).empty();
}

// The result ends in a slash, so a file name can be appended directly: "/opt/suite" gives
// "/opt/suite/Databases/".
std::optional<std::string> database_directory(std::string_view path_name) {
    const std::string_view suite = zsu::trimmed(path_name);
    if (suite.empty()) return std::nullopt;
    return std::string(suite) + "/Databases/";
}

bool database_prepass(std::vector<std::string>& lines, std::optional<std::string_view> directory) {
    // An input without requests leaves before the directory is looked at, so it runs without
    // TARVIK. The same false is returned after an error; the caller tells the two apart by
    // err_symtrove.
    if (std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return is_request_line(l); })) return false;
    // Without TARVIK the table would be looked for in /Databases, a folder at the root.
    if (!directory) {
        set_err_symtrove(" => The PIR table is read from $TARVIK/Databases/PIR_data.txt, and TARVIK is unset or empty");
        return false;
    }
    std::string spaceg;
    // The whole input is scanned before any request is answered, so a request may stand above the
    // SPGR and KVEC lines it depends on.
    if (!read_group_and_k(lines, spaceg)) return false;
    // The new text is collected apart and moved into lines only at the end. A database failure at
    // the second request thus can't leave the first one already replaced.
    std::vector<std::string> prepared;
    bool after_request = false;
    for (const std::string& line : lines) {
        if (is_request_line(line)) {
            const std::optional<std::vector<std::string>> block = requested_block(key_of(line).key, *directory, spaceg);
            if (!block) return false;
            prepared.insert(prepared.end(), block->begin(), block->end());
            after_request = true;
        } else {
            prepared.push_back(after_request ? left_adjusted(line) : line);
        }
    }
    lines = std::move(prepared);
    return true;
}

bool rewrite_input_file(const fs::path& name, const std::vector<std::string>& lines, std::string_view line_end) {
    std::error_code ec;
    // A link keeps pointing at the input: the file it names is replaced.
    const fs::path file = fs::weakly_canonical(name, ec);
    if (ec) return false;
    // The temporary file is made in the directory of the input because a rename replaces a file in
    // one step only within one file system.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the unique name over the six X characters, so temporary holds the real name
    // only from here on. The descriptor isn't needed further, as the stream opens the file again
    // by name.
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    close(descriptor);
    std::ofstream out(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
    for (const std::string& line : lines) out << line << line_end;
    // Closing first brings out errors of the last buffered writes; the tests of out below then
    // cover the whole text.
    out.close();
    // mkstemp makes a file that only its owner can use. The permissions of the input are copied
    // before the rename, so the input never appears under its own name with the narrower ones.
    if (out) fs::permissions(temporary, fs::status(file, ec).permissions(), ec);
    if (out && !ec) fs::rename(temporary, file, ec);
    if (out && !ec) return true;
    // Reached when a write, the permissions or the rename failed; the input still has its old
    // content, and only the temporary file has to go.
    fs::remove(temporary, ec);
    return false;
}

void write_block_file_header(std::ostream& unit) {
    unit << "   --------------------------------\n"
         << "   Output of Symtrove for Tarvik\n"
         << "   --------------------------------\n"
         << "   The group of lines starting with the symbol of space groups and \n"
         << "   finishing with the last keyword BASI, may be pasted into the PCR file\n"
         << "  \n";
}

void write_explanatory_text(int site) {
    using symmetry_var::ipol;
    // The value 0 of ipol selects the wording for magnetic moments, and any other value the one
    // for displacements.
    const bool moments = ipol == 0;
    const std::string vector = moments ? "m(L,j)" : "d(L,j)";
    const std::string rule(124, '-');
    std::ostream& out = listing();
    out << "\n " << rule << '\n'
        << "                     General information relating the calculated basis functions with the "
        << (moments ? "magnetic structure" : "displacement vectors") << "\n " << rule << "\n\n"
        << "       The fundamental hypothesis of the representational analysis is that the vectorial Fourier"
           " coefficients are \n"
        << "       LINEAR COMBINATIONS of Basis Functions, in a simplified form: Sk(j) = Sum{n}{C(n).BsV(n,j)}\n"
        << "       The index 'j' labels the sublatices (j=1,2,...na) of the current site: ";
    const symmetry_var::Site& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    for (int j = 0; j < s.mult; ++j) out << zsu::trimmed(s.atom[static_cast<std::size_t>(j)]) << ' ';
    out << "\n       The simplified notation for C(n) used below, is given by the symbols: u,v,w,p,q ....(may be"
           " complex!)\n"
        << "       The Fourier coefficients are written as: Sk(j) = u BsV(1,j)+ v BsV(2,j)+ w BsV(3,j)+ p BsV(4,j)+"
           " q BsV(5,j)+ ...\n"
        << "       The atomic components of the basis functions BsV(n,j) are 3D constant vectors (may be complex)"
           " written as row matrices\n"
        << "       BsV(n,j) represents the basis vector 'n' attached to the atom 'j' \n"
        << "       BsV(n,1:na) represents the basis vectors 'n' of the atoms 1 up to na (row of na 3D-vectors) \n"
        << "       The " << (moments ? "magnetic moments" : "displacement vectors")
        << " should be calculated from the Fourier coefficients using the general formula: \n"
        << "       \n"
        << "                                 " << vector << " = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }\n"
        << "       \n       or for a single pair (k,-k)\n       \n"
        << "                                 " << vector << " = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}\n"
        << "       \n"
        << "       Where R(L) is the LATTICE translation giving the vector position of the cell labelled 'L': "
           " R(L) = L1 a + L2 b + L3 c \n"
        << "            \n"
        << "       If the lattice is CENTRED the expression of R(L) contains also fractional indices (L1,L2,L3) \n"
        << "       The components of " << vector
        << ", Sk(j) and BsV(n,j) are given with respect to a frame with unit vectors along a,b,c\n"
        << "       \n";
    write_k_relation(out);
}

int symtrove_main(std::span<const std::string> args, std::istream& in, std::ostream& out) {
    reset_analysis_state();
    return run_on_initial_state(args, in, out);
}

int run_on_initial_state(std::span<const std::string> args, std::istream& in, std::ostream& out) {
    // Declared before any step that can return early, so that the units are cleared on all of
    // those returns.
    const Units_Of_Run units(out);
    if (const char* tarvik = std::getenv("TARVIK")) symmetry_var::path_name = tarvik;
    write_banner(out);
    const std::string code = input_code(args, in, out);
    if (err_symtrove) return failed(out);
    const std::optional<Input_File> input = find_input_file(code);
    if (!input) {
        out << "  => Error opening the input file of code: " << code << '\n';
        return 1;
    }
    std::optional<Input_Text> text = read_input_text(*input, out);
    if (!text || !lines_free_of_nul_bytes(text->lines)) return failed(out);
    const std::optional<std::string> database = database_directory(symmetry_var::path_name);
    // The file is written only if a line was replaced. An error in the prepass also gives false,
    // so the input is then left alone and the test below ends the run.
    if (database_prepass(text->lines, database) &&
        !rewrite_input_file(input->filinp, text->lines, text->line_end))
        set_err_symtrove(" => Error writing the input file: " + input->filinp);
    if (err_symtrove) return failed(out);
    // The analysis uses the prepared lines held in memory, the same that were written back, so the
    // input isn't read a second time.
    return analyse(*input, text->lines, out);
}

}  // namespace mod_symtrove
