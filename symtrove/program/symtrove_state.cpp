/*
 * Holds the shared state of one analysis run and the small services the stages use on it: output
 * units, error report, symbol names and number fields. A stage writes through listing(),
 * block_file() or terminal(), which look up the unit at each call and fall back to a stream that
 * discards its text. A failure goes through set_err_symtrove, which keeps the first message until
 * reset_analysis_state clears it. That reset must restate by hand the starting value of each
 * variable, so a variable added here needs a line there too.
 */
#include "symtrove/program/symtrove_state.hpp"

#include <fmt/format.h>

#include <streambuf>

#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace symmetry_var {

// The module state that symmetry_var.hpp declares, in place before other files' start-up code runs.
[[gnu::init_priority(orbilab::module_state_priority)]] std::string title;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string path_name;
constinit bool long_output = true;
constinit bool kvec_read = false;
constinit bool spgr_read = false;
constinit bool gen_read = false;
constinit bool trove_read = false;
constinit bool atom_read = false;
constinit bool too_many = false;
constinit Vec3<float> vk{};
constinit bool bz = false;
constinit int ipol = 1;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string list_gen;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string adline;
constinit int nlong = 0;
constinit std::array<float, max_atom_numbers> vet{};
constinit std::array<int, max_atom_numbers> ivet{};
constinit int iv = 0;
constinit int nsites = 0;
[[gnu::init_priority(orbilab::module_state_priority)]] std::array<std::string, max_operators> symm_symb{};
constinit std::array<int, max_operators> idet{};
// An empty vector can be built at compile time, so constinit is enough here and no start-up
// priority is needed.
constinit std::vector<Site> sites;
constinit FixedMatrix<Point_Image, max_operators, max_points> images{};
constinit std::array<Mat3<int>, max_operators> ivrep{};
constinit std::array<float, max_operators> charv{};
constinit std::array<float, max_operators> charp{};
constinit std::array<float, max_operators> charpi{};
constinit std::array<char, max_points> cphase{};
constinit std::array<int, max_irreps> ia{};
constinit std::array<int, max_irreps> ip{};

}  // namespace symmetry_var

namespace mod_symtrove {

// The module state that symtrove_state.hpp declares, in place before other files' start-up code runs.
constinit std::vector<std::string> slin;
constinit char lat_type = ' ';
[[gnu::init_priority(orbilab::module_state_priority)]] zorb_propagation_vectors::Group_k_Type gk;
constinit Table_Arms table_arms;
constinit bool err_symtrove = false;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_symtrove_mess;

namespace {

// Has no put area, so every character written arrives at overflow.
struct Null_Buffer : std::streambuf {
    // Any value but eof counts as success; returning eof would set badbit on the stream. not_eof
    // also covers a c that is itself eof.
    int overflow(int c) override { return traits_type::not_eof(c); }
};

std::ostream& null_stream() {
    // The buffer is declared before the stream that points to it, so it is built first and
    // destroyed last.
    static Null_Buffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

// Not owned: the caller of set_units keeps the streams alive while they are set. A reset of the
// analysis leaves these three alone.
std::ostream* listing_unit = nullptr;
std::ostream* block_unit = nullptr;
std::ostream* terminal_unit = nullptr;

// The values must equal the initialisers of the definitions above; note the two that are not zero
// or empty, long_output true and ipol 1.
void reset_symmetry_var() {
    using namespace symmetry_var;
    title.clear();
    path_name.clear();
    long_output = true;
    kvec_read = spgr_read = gen_read = trove_read = atom_read = too_many = false;
    vk = {};
    bz = false;
    ipol = 1;
    list_gen.clear();
    adline.clear();
    nlong = 0;
    vet = {};
    ivet = {};
    iv = 0;
    nsites = 0;
    symm_symb = {};
    idet = {};
    sites.clear();
    images = {};
    ivrep = {};
    charv = {};
    charp = {};
    charpi = {};
    cphase = {};
    ia = {};
    ip = {};
}

void reset_karep_tables() {
    using namespace karep_proc;
    spg = {};
    ngk = 0;
    nreps = 0;
    idim = {};
    repr.clear();
    repi.clear();
    ph = {};
    ir = {};
    t = {};
    chr = {};
    chi = {};
    names = {};
    iso_names = {};
    has_phase_lines = {};
    // With these flags false table_representations() is false, so no table is split until a block
    // is read again.
    iso_read = full_irreps = extended_little_group = false;
    init_err_karep();
}

}  // namespace

std::ostream& listing() { return listing_unit ? *listing_unit : null_stream(); }
std::ostream& block_file() { return block_unit ? *block_unit : null_stream(); }
std::ostream& terminal() { return terminal_unit ? *terminal_unit : null_stream(); }

void set_units(std::ostream* listing, std::ostream* block_file, std::ostream* terminal) {
    listing_unit = listing;
    block_unit = block_file;
    terminal_unit = terminal;
}

std::string coefficient_symbol(std::size_t n) {
    // With 36 letters, n = 4 gives q, n = 40 gives q' and n = 72 gives u''.
    return coef[n % coef.size()] + std::string(n / coef.size(), '\'');
}

std::string constant_name(std::size_t c) {
    // Two characters a name: 50 names, so c = 49 is t9 and c = 50 is the first built from letters.
    constexpr std::size_t named = numer.size() / 2;
    if (c < named) return std::string(numer.substr(2 * c, 2));
    constexpr std::string_view families = "rpqst";
    constexpr std::string_view letters = "abcdefghjklmnopqrstuvwxyz";
    // m counts the names of the letters after the family letter, shortest first.
    std::size_t m = c - named;
    // Each pass drops one whole length: 5 x 25 = 125 names with one letter, then 5 x 625 with two.
    // So c = 175 leaves m = 0 at length 2, which is raa.
    std::size_t length = 1, per_family = letters.size();
    for (; m >= families.size() * per_family; ++length, per_family *= letters.size())
        m -= families.size() * per_family;
    // The loop left m below families.size() * per_family, so the family index is in range.
    std::string name(1 + length, families[m / per_family]);
    // The remainder is written in base 25 from the last letter back: c = 201 gives m = 26, hence
    // rbb.
    for (std::size_t p = length, rest = m % per_family; p > 0; --p, rest /= letters.size())
        name[p] = letters[rest % letters.size()];
    return name;
}

std::string widening_field(long long value, int width) { return fmt::format("{:{}d}", value, width); }

std::string site_number(int site) { return widening_field(site + 1, 2); }

void set_err_symtrove(std::string message) {
    // Later failures are often consequences of the first, and would hide it.
    if (err_symtrove) return;  // the first failure is the one to report
    err_symtrove = true;
    err_symtrove_mess = std::move(message);
}

void reset_analysis_state() {
    err_symtrove = false;
    err_symtrove_mess.clear();
    reset_symmetry_var();
    reset_karep_tables();
    zorb_crystallographic_symmetry::spaceg.clear();
    slin.clear();
    lat_type = ' ';
    gk = {};
    table_arms = {};
}

}  // namespace mod_symtrove
