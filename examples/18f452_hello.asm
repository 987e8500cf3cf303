; 16-bit core with the usual CONFIG directives. The assembler writes the configuration
; bytes it is given as separate short records (0x300001.., 0x300005.., 0x300008..), and a
; record that starts on an odd configuration byte ends with a lone byte.
        processor 18f452
        include <p18f452.inc>
        CONFIG OSC=HS, WDT=OFF, LVP=OFF, CP0=OFF

        org     0
start   clrf    TRISB
loop    incf    LATB, f
        bra     loop

        org     0x200000
        db      1, 2, 3, 4, 5, 6, 7, 8
        org     0xF00000
        de      "EEPROM", 0x01, 0x02
        end
