// How much effort the match search spends, per compression level.
#pragma once

namespace lha::enc {

struct SearchTuning {
    int max_chain;    // chain candidates looked at per position
    int good_length;  // lazy: a previous match this long quarters the next search;
                      // optimal: positions inside a match this long are not searched
    int nice_length;  // a match this long ends the search at once
    int max_lazy;     // a previous match this long is taken without looking one byte on
    int far_three;    // three-byte matches further away than this are not worth their bits
    bool optimal;     // weigh every candidate by price instead of parsing lazily
    bool tree;        // optimal: find candidates in binary trees, max_chain deep
    int chain_bytes;  // chain form: bytes that link positions into one chain (4, or 6 with
                      // the newest four-byte match looked at apart)
};

// level in [kMinEncodeLevel, kMaxEncodeLevel]; out-of-range levels are clamped.
SearchTuning TuningForLevel(int level, int dict_bits);

}  // namespace lha::enc
