; 16-bit core with the configuration written as one block of all 14 bytes from 0x300000,
; ID bytes at 0x200000 and EEPROM data at 0xF00000.
        processor 18f452
        include <p18f452.inc>

        org     0
start   clrf    TRISB
loop    incf    LATB, f
        bra     loop
        org     0x0100
table   db      "Burnwell reads INHX32", 0

        org     0x200000
        db      0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x03, 0x04
        org     0x300000
        db      0xFF, 0x22, 0x0F, 0x0E, 0xFF, 0x01, 0x81, 0xFF
        db      0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40
        org     0xF00000
        de      "EEPROM", 0x01, 0x02
        end
