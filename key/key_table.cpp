// The identification key's content: 42 couplets, K1 to K42, as one constant table.
//
// The key first sorts arthropods by legs and body regions, then, among the insects, winged from
// wingless forms, and ends at the major groups. Every lead is written for a reader who has never
// used a key: plain words, and each technical word followed by a plain gloss in square brackets
// the first time it appears in a couplet. The two leads of a couplet open alike and contrast
// point by point.
#include "key/key_table.h"

namespace key {
namespace {

using Lines = std::array<std::string_view, 3>;

// A lead that goes on to couplet `next`.
constexpr Lead goesOn(Lines lines, int next) {
  return Lead{lines, {}, next, 0};
}

// A lead that goes on to couplet `next` and still names what has been found so far.
constexpr Lead goesOnLabelled(Lines lines, std::string_view label, int next) {
  return Lead{lines, label, next, 0};
}

// A terminal lead naming the group with topic number `group` (0: animals with no description).
constexpr Lead endsAt(Lines lines, std::string_view label, int group) {
  return Lead{lines, label, 0, group};
}

constexpr std::array<Couplet, kCouplets> kTable{{
    // K1: legs
    {1,
     goesOn({"1) Three or four pairs of legs, maybe a false fifth; or a fixed, legless scale."}, 2),
     goesOn({"2) Has five or more pairs of legs."}, 40), 0},
    // K2: insects or arachnids
    {2,
     goesOnLabelled({"1) Body in three parts: head, thorax [chest] and abdomen [hind body];",
                     "   three pairs of jointed legs, seldom missing; wings usually present;",
                     "   antennae [feelers] always present."},
                    "   INSECTS (Continue with key for further ID.)", 3),
     endsAt({"2) Body in two parts (head and thorax joined, then the abdomen), or in ticks,",
             "   mites and harvestmen one oval body; four pairs of jointed legs, sometimes",
             "   a false fifth pair by the mouth; no wings and no antennae."},
            "   ARACHNIDS [SCORPIONS, SPIDERS, MITES, TICKS, ETC.]", 2),
     1},
    // K3: wings
    {3,
     goesOn({"1) Wings present; the front wings are often hardened into covers over the",
             "   hind wings."},
            4),
     goesOn({"2) Wings absent, or only tiny wing pads, as on young insects."}, 24), 2},
    // K4: one or two pairs of wings
    {4,
     goesOn({"1) A single pair of wings, always membranous [thin, like film, even if tinted]."}, 5),
     goesOn({"2) Two pairs of wings (the hind pair may be small or hooked to the front pair);",
             "   the front pair is often a hard cover that hides the hind pair at rest."},
            7),
     3},
    // K5: tail threads on a two-winged insect
    {5,
     goesOn({"1) Abdomen [hind body] ends in two or three long, thin threads pointing back."}, 6),
     endsAt({"2) Abdomen ends without such threads."}, "   (TRUE) FLIES", 26), 4},
    // K6: veins of the single pair of wings
    {6,
     endsAt({"1) Wings with a network of veins [stiff lines], with many cross veins."},
            "   MAYFLIES", 9),
     endsAt({"2) Wings with very few veins, all running lengthwise, and no cross veins."},
            "   MALE SCALE INSECTS", 20),
     5},
    // K7: hard wing covers
    {7,
     goesOn({"1) Front wings hard (soft, leathery in fireflies), opaque, veinless [no stiff",
             "   lines]; they meet in a straight line down the back and hide the hind wings."},
            8),
     goesOn({"2) Front wings mostly membranous [thin, like film, even if tinted], often",
             "   scaly, hairy or lacy; if leathery, with veins that show or filmy tips that",
             "   overlap; usually they do not meet in a straight line down the back."},
            9),
     4},
    // K8: forceps at the tail of a beetle-like insect
    {8,
     endsAt({"1) A pair of forceps [pincers] at the tip of the abdomen [hind body];",
             "   wing covers very short."},
            "   EARWIGS", 13),
     endsAt({"2) No forceps at the tip of the abdomen;",
             "   wing covers usually reaching over most of the abdomen,", "   sometimes short."},
            "   BEETLES, including WEEVILS (with long beak)", 25),
     7},
    // K9: texture of the front wings
    {9,
     goesOn({"1) Front wings leathery or like parchment [stiff paper], at least at the base."}, 10),
     goesOn({"2) Wings membranous [thin, like film], even if tinted, scaly, hairy or lacy."}, 12),
     7},
    // K10: mouthparts of insects with leathery front wings
    {10,
     goesOn({"1) Mouthparts [parts of the mouth]: a beak [pointed tube] to pierce and suck."}, 11),
     endsAt({"2) Mouthparts: jaws for chewing, with no beak."},
            "   GRASSHOPPERS, KATYDIDS, CRICKETS, MANTIDS, & ROACHES", 12),
     9},
    // K11: front wings and the base of the beak
    {11,
     endsAt({"1) Front wings leathery at the base, with membranous [thin, filmy] tips that",
             "   overlap; beak [sucking tube] starts at the front of the head."},
            "   (TRUE) BUGS", 19),
     endsAt({"2) Front wings of even texture, usually held like a roof over the body;",
             "   beak starts at the back of the head, on its underside."},
            "   TREEHOPPERS, SPITTLEBUGS, & LEAFHOPPERS", 20),
     10},
    // K12: scales on the wings
    {12,
     goesOn({"1) Wings without scales [tiny flat flakes], though they may be tinted or hairy",
             "   or covered in a white waxy dust."},
            13),
     endsAt({"2) Wings covered with scales that overlap like roof tiles, often in bright",
             "   patterns."},
            "   MOTHS, SKIPPERS, & BUTTERFLIES", 24),
     9},
    // K13: wing shape and the tip of the foot
    {13,
     goesOn({"1) Wings not blade-like [not long and very narrow];",
             "   \"tarsi\" [feet] without a bladder-like [small swollen bag] tip."},
            14),
     endsAt({"2) Wings blade-like, very narrow and fringed with long bristles [stiff hairs];",
             "   \"tarsi\" [feet] ending in a bladder-like pad."},
            "   THRIPS", 18),
     12},
    // K14: mouthparts of insects with membranous wings
    {14, goesOn({"1) Mouthparts: a stiff, pointed beak [sucking tube] for piercing; no jaws."}, 15),
     goesOn({"2) No beak: jaws (bees add a tongue) or tiny mouthparts; rarely on a snout."}, 16),
     13},
    // K15: lace-like front wings
    {15,
     endsAt({"1) Front wings lace-like [like fine netting], lying flat and overlapping at",
             "   rest; small, flat insects."},
            "   LACE BUGS (TRUE BUGS)", 19),
     endsAt({"2) Front wings not lace-like, usually held like a roof and not overlapping;",
             "   a white waxy dust may be present."},
            "   CICADAS, WHITEFLIES, & APHIDS", 20),
     14},
    // K16: how densely the wings are veined
    {16, goesOn({"1) Many veins, strong or faint: many cross veins over most of the wing."}, 17),
     goesOn({"2) Few veins: a few long ones, few cross veins or none, and a few large cells."}, 22),
     14},
    // K17: length of the antennae
    {17,
     goesOn({"1) Antennae [feelers] very short and hard to see, of few segments [joints]."}, 18),
     goesOn({"2) Antennae long and easy to see, of many segments."}, 19), 16},
    // K18: hind wings and tail threads
    {18,
     endsAt({"1) Hind wings much smaller than the front wings;",
             "   two or three long tail filaments [threads]."},
            "   MAYFLIES", 9),
     endsAt({"2) Hind wings about as large as the front wings;", "   no tail filaments."},
            "   DRAGONFLIES & DAMSELFLIES", 10),
     17},
    // K19: strength of the wing veins
    {19,
     goesOn({"1) Wing veins [stiff lines] strong and clear;", "   wings sometimes patterned."}, 20),
     endsAt({"2) Wing veins faint;", "   both pairs of wings alike in size and shape;",
             "   \"tarsi\" [feet] of four segments [joints]; alive: wings far longer than body."},
            "   TERMITES", 14),
     17},
    // K20: snout and tail
    {20,
     goesOn({"1) Head not drawn out into a long snout with chewing jaws at its tip;",
             "   tail never curled up like a scorpion's."},
            21),
     endsAt({"2) Head drawn out into a long snout, with small chewing jaws at its tip;",
             "   the male's tail sometimes curled up like a scorpion's."},
            "   SCORPIONFLIES ETC.", 22),
     19},
    // K21: joints of the foot, net-veined wings
    {21,
     endsAt({"1) \"Tarsi\" [Feet] of 2 or 3 segments [joints]; alive: 2 tails, wings flat."},
            "   STONEFLIES", 11),
     endsAt({"2) \"Tarsi\" [Feet] of 5 segments [joints]; alive: no tails at the hind end."},
            "   DOBSONFLIES, LACEWINGS, & ANTLIONS", 21),
     20},
    // K22: joints of the foot, few-veined wings
    {22, goesOn({"1) \"Tarsi\" [Feet] of 5 segments [joints]; alive: no bulging face."}, 23),
     endsAt({"2) \"Tarsi\" [Feet] of 2 or 3 segments [joints]; alive: tiny, face bulging."},
            "   BARKLICE", 15),
     16},
    // K23: hairy or bare wings
    {23,
     endsAt({"1) Wings covered in fine, long hairs (a lens helps); at rest held like a roof",
             "   over the abdomen [hind body]."},
            "   CADDISFLIES", 23),
     endsAt({"2) Wings bare, not hairy, though they may be tinted or smoky; at rest not held",
             "   like a roof over the abdomen, but flat or folded over the back."},
            "   SAWFLIES, HORNTAILS, PARASITIC \"WASPS\", (TRUE) WASPS, ANTS, & BEES", 28),
     22},
    // K24: wingless: scale-like body
    {24, goesOn({"1) Body not scale-like [not a tiny shell or waxy blob]; legs plain to see."}, 25),
     endsAt({"2) Body scale-like, a tiny shell or waxy blob; legs tiny or hidden, if any."},
            "   SCALE INSECTS, including MEALYBUGS", 20),
     3},
    // K25: wingless: parts at the tip of the abdomen
    {25,
     goesOn({"1) Two or three appendages [attached parts] at or near the tip of the abdomen",
             "   [hind body], pointing up or back, or one fork folded forward under it."},
            26),
     goesOn({"2) No such appendages at the tip of the abdomen (tiny bristles do not count),",
             "   though sometimes a tail curled up like a scorpion's."},
            30),
     24},
    // K26: shape of the tail appendages
    {26, goesOn({"1) Tail appendages [attached parts] shaped like pincers or a fork."}, 27),
     goesOn({"2) Tail appendages shaped like short fingers, tubes or long threads."}, 28), 25},
    // K27: pincers or a jumping fork
    {27, endsAt({"1) Tail appendages [attached parts] are pincers."}, "   EARWIGS", 13),
     endsAt({"2) Tail appendage is a fork used for jumping; a small tube under the front",
             "   of the abdomen [hind body]."},
            "   SPRINGTAILS", 8),
     26},
    // K28: fingers, tubes or threads at the tail
    {28, goesOn({"1) Tail appendages [attached parts] are two short fingers or tubes."}, 29),
     endsAt({"2) Tail appendages are long, delicate, bending threads like antennae [feelers];",
             "   slender insects, usually found alone."},
            "   SILVERFISH and other BRISTLETAILS", 7),
     26},
    // K29: short tubes or short fingers
    {29,
     endsAt({"1) Two short tubes standing up on the back, a little before the rear end;",
             "   small, plump, soft insects in crowds; the place of the tubes decides."},
            "   APHIDS", 20),
     endsAt({"2) Two short fingers right at the tail's tip, whatever the size or habit;",
             "   mostly large, sometimes very slender, hard-bodied insects, usually alone."},
            "   \"CRICKETS\" & WALKINGSTICKS", 12),
     28},
    // K30: waist and antennae
    {30,
     goesOn({"1) Body not \"wasp-waisted\" [no thin waist before the hind body];",
             "   antennae [feelers] not elbowed [bent like an arm], or not visible."},
            31),
     endsAt({"2) Body 'wasp-waisted' [a thin waist before the hind body];",
             "   antennae elbowed, or straight in the furry, ant-like velvet ants."},
            "   ANTS & PARASITIC \"WASPS\"", 28),
     25},
    // K31: snout
    {31,
     goesOn({"1) No long snout with chewing jaws at its tip (a sucking beak is not a snout)."}, 32),
     endsAt({"2) Head drawn out into a long snout, with tiny chewing jaws at its tip."},
            "   SNOW SCORPIONFLIES & HANGINGFLIES", 22),
     30},
    // K32: parasites
    {32,
     goesOn({"1) Lives as a parasite [feeds off a host] on mammals [furry animals] or birds."}, 33),
     goesOn({"2) Does not live as a parasite on mammals or birds."}, 37), 31},
    // K33: flattened top to bottom or side to side
    {33,
     goesOn({"1) Body flattened from top to bottom, as if pressed under a thumb;",
             "   legs not thickened for jumping."},
            34),
     endsAt({"2) Body flattened from side to side, thin when seen from the front;",
             "   legs thick at the base, made for jumping."},
            "   FLEAS", 27),
     32},
    // K34: antennae and size of flat parasites
    {34,
     goesOn({"1) Antennae [feelers] short, often hidden; body oval to slender,",
             "   sometimes under 1/5\" (about 5 mm) long."},
            35),
     endsAt({"2) Antennae long and thin; body oval,", "   over 1/5\" (about 5 mm) long."},
            "   BED BUGS", 19),
     33},
    // K35: segments of the abdomen
    {35,
     goesOn({"1) Abdomen [hind body] clearly divided into segments [rings];",
             "   body mostly under 1/5\" (about 5 mm) long."},
            36),
     endsAt({"2) Abdomen not clearly divided into segments;",
             "   body mostly over 1/5\" (about 5 mm) long."},
            "   LOUSE FLIES, such as THE SHEEP KED", 26),
     34},
    // K36: lice
    {36,
     endsAt({"1) Head as wide as the thorax [chest] or wider;",
             "   \"tarsi\" [feet] with one or two small claws; mouthparts [mouth] for chewing;",
             "   found on birds or mammals [furry animals]."},
            "   CHEWING LICE", 16),
     endsAt({"2) Head narrower than the thorax;",
             "   \"tarsi\" [feet] each with one big claw that grips a hair; sucking mouthparts;",
             "   found on mammals only."},
            "   SUCKING LICE", 17),
     35},
    // K37: colour of wingless non-parasites
    {37, goesOn({"1) Body whitish: white, cream or pale gray, often almost see-through."}, 38),
     goesOn({"2) Body not whitish: dark, or green, striped or two-toned; not see-through."}, 39),
     32},
    // K38: pale wingless insects
    {38,
     endsAt({"1) Antennae [feelers] long and hair-like;",
             "   \"tarsi\" [feet] of two or three segments [joints];",
             "   found indoors, or outdoors on bark, leaves and in leaf litter."},
            "   BOOKLICE", 15),
     endsAt({"2) Antennae short and bead-like;", "   \"tarsi\" [feet] of four segments;",
             "   found in colonies inside soil, timber or rotting wood, seldom in the open."},
            "   TERMITES", 14),
     37},
    // K39: dark wingless insects
    {39,
     endsAt({"1) Body under 1/5 inch (about 5 mm) long;", "   narrow in shape;",
             "   found on plants and flowers, or elsewhere on land (a larva: see topic 1)."},
            "   THRIPS", 18),
     endsAt({"2) Body over 1/5 inch (about 5 mm) long;", "   narrow in shape;",
             "   found on or in water (a larva or nymph: see topic 1)."},
            "   (TRUE) BUGS", 19),
     37},
    // K40: many-legged animals: body shape, head and antennae
    {40,
     goesOn({"1) Body worm-like (long and narrow);",
             "   head clearly separate from the thorax [chest];",
             "   one pair of antennae [feelers], or none."},
            41),
     endsAt({"2) Body not worm-like: oval like a sowbug's, or shaped like a crab or shrimp;",
             "   head joined to the thorax, not separate;",
             "   two pairs of antennae, the first tiny in sowbugs (none: see topic 1)."},
            "   SOWBUGS & PILLBUGS", 3),
     1},
    // K41: legs per body segment
    {41,
     goesOn({"1) Body usually flattened, but count the legs: they decide;",
             "   one pair of legs on each body segment [ring]."},
            42),
     endsAt({"2) Body usually cylindrical [round like a tube], in some kinds flat-backed;",
             "   two pairs of legs on most body segments."},
            "   MILLIPEDES", 5),
     40},
    // K42: number of legs of flattened many-legged animals
    {42,
     endsAt({"1) Has ten to twelve pairs of legs."},
            "   SYMPHYLANS, such as THE GARDEN \"CENTIPEDE\" (Not Illustrated)", 0),
     endsAt({"2) Has fifteen or more pairs of legs."}, "   CENTIPEDES", 4), 41},
}};

}  // namespace

const std::array<Couplet, kCouplets>& keyTable() {
  return kTable;
}

}  // namespace key
