/*
 * Turns a mapper number into fixed display text through one switch; decode_ines stores the result
 * in the header, whose fields carry it into save states.
 */
#include "cart/mapper_names.h"

// The views point at string literals, so they stay valid for the whole run. Changing a text makes
// CartHeader's equality fail against a header holding the old one, while check_same_cartridge
// compares the number and is unaffected.
std::string_view mapper_name(uint16_t mapper) {
  switch (mapper) {
    case 0: return "NROM";
    // adjust_nes2_name appends to this text for NES 2.0 submappers 1, 2 and 4: submapper 1 gives
    // MMC1/SURom.
    case 1: return "MMC1";
    case 2: return "UxROM";
    case 3: return "CNROM";
    // NES 2.0 submapper 1 replaces this text with MMC6.
    case 4: return "MMC3";
    case 5: return "MMC5";
    case 7: return "AxROM";
    case 9: return "MMC2 (Punch-Out!!)";
    case 10: return "MMC4";
    case 11: return "ColorDreams";
    case 13: return "CPROM";
    case 16: return "Bandai FCG";
    case 18: return "Jaleco SS 88006";
    case 19: return "Namco 129/163";
    // Four numbers share this text, so only the header's number tells them apart.
    case 21:
    case 22:
    case 23:
    case 25: return "Konami VRC2/VRC4";
    case 24: return "Konami VRC6a (Akumajou Densetsu)";
    case 26: return "Konami VRC6b (Madara and Esper Dream 2)";
    case 30: return "UNROM 512";
    case 31: return "NSF";
    case 32: return "Irem G-101";
    case 33: return "Taito TC0190";
    // The number alone does not settle the board: NES 2.0 submapper 1 turns this into NINA-001 and
    // submapper 2 into BNROM, while other values keep both names.
    case 34: return "BNROM/NINA-001";
    case 37: return "PAL-ZZ (SMB + Tetris + NWC)";
    case 47: return "NES-QJ (Super Spike V'Ball + NWC)";
    case 48: return "Taito TC0690";
    case 64: return "Tengen RAMBO-1";
    case 65: return "Irem H3001";
    case 66: return "GxROM";
    case 67: return "Sunsoft3";
    case 68: return "Sunsoft4";
    case 69: return "Sunsoft5 FME-7";
    case 70: return "Bandai 74161/7432";
    case 71: return "Codemasters UNROM";
    case 72: return "Jaleco JF-17";
    case 73: return "Konami VRC3 (Salamander)";
    case 75: return "Konami VRC1";
    case 76: return "Namco 3446";
    case 77: return "Irem LROG017 (Napoleon Senki)";
    case 78: return "Irem 74HC161 (Holy Diver and Cosmo Carrier)";
    case 79: return "AVE NINA-03/06";
    case 80: return "Taito X1-005";
    case 82: return "Taito X1-017";
    case 85: return "VRC7 (Lagrange Point and Tiny Toon Adventures 2)";
    case 86: return "Jaleco JF-13";
    case 87: return "Jaleco87";
    case 88: return "Namco 3433/3443";
    case 89: return "Sunsoft2 (Sunsoft-3 board)";
    case 91: return "J.Y. Company";
    case 92: return "Jaleco JF-19";
    case 93: return "Sunsoft2 (Sunsoft-3R board)";
    case 94: return "UNROM (Senjou no Ookami)";
    case 95: return "Namco 3425";
    case 97: return "Irem TAM-S1";
    case 105: return "NES-EVENT (Nintendo World Championships)";
    case 111: return "GTROM (Cheapocabra)";
    case 113: return "HES NTD-8";
    case 118: return "TxSROM (MMC3)";
    case 119: return "TQROM (MMC3)";
    case 140: return "Jaleco JF-11/JF-14";
    case 152: return "Bandai 74161/7432 (one-screen)";
    case 153: return "Bandai LZ93D50 (Famicom Jump II)";
    case 154: return "Namco 3453";
    case 159: return "Bandai LZ93D50 (24C01)";
    case 163: return "FC-001";
    case 180: return "UNROM (Crazy Climber)";
    case 184: return "Sunsoft-1";
    case 185: return "CNROM with CHR protection";
    case 193: return "NTDEC TC-112";
    case 206: return "Namco 118/Tengen MIMIC-1";
    case 207: return "Taito X1-005 (nametables from CHR)";
    case 210: return "Namco 175/340";
    case 228: return "Active Enterprises";
    case 232: return "Camerica BF9096 (Quattro)";
    case 234: return "AVE D1012 (Maxi 15)";
    // Gaps such as 6 and all numbers above 234 land here. The text itself refuses nothing:
    // Cart::load does not test it and takes a refusal from make_board.
    default: return "Not implemented";
  }
}
