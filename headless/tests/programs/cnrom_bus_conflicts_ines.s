; CNROM with an old iNES header: no bus conflicts.
NES2 = 0
SUBMAPPER = 0
.include "cnrom_bus_conflicts.inc"
